// Not opened by the program: kept for classes found by qualified name at run time; only tests use it.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

// Classes found by name at run time: a class registers a factory under its
// qualified name ("_TtC" + length and text of the bundle name + length and
// text of the class name, e.g. "_TtC6Corvel6HomeVC").
class ClassRegistry {
public:
    using Factory = std::function<QObject*()>;

    static void registerClass(const QString& qualifiedName, Factory factory);
    static void unregisterClass(const QString& qualifiedName);

    // The qualified name of a class of this program; "" when the program has no name.
    static QString qualifiedName(const QString& className);
    static QString qualifiedName(const QString& bundleName, const QString& className);

    // The factory registered for the class name; none when the program has
    // no name or nothing is registered.
    static std::optional<Factory> classFromName(const QString& className);
};
