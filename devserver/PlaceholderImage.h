#pragma once

#include <QByteArray>
#include <QString>

// Simple pictures for the addresses the seed hands out (avatars, banners,
// the contact picture): a coloured card with a caption, as PNG.
class PlaceholderImage {
public:
    // The size follows the name's kind: "banner-…" 350×240, "avatar-…"
    // 128×128, anything else 240×240.
    static QByteArray png(const QString& name);
};
