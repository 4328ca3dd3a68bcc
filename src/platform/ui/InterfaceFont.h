#pragma once

#include <QString>

// The family the interface's text is set in. The desktop's sans-serif font
// is often a Latin one (Chinese letters then come from a fallback font),
// which costs two font engines per text size and a fallback search for each;
// the sans-serif family the desktop prefers for Simplified Chinese holds
// both scripts, so each size needs one engine and a line of mixed text is
// set in one family.
namespace InterfaceFont {

// The sans-serif family fontconfig picks for Simplified Chinese; empty when
// no installed font covers the language.
QString chineseSansFamily();

// Starts reading the desktop's font configuration on a thread of its own,
// so that it is ready by the time the first text is measured; call at the
// start of main, before the application object is made (that takes about as
// long, mostly waiting for the display).
void prepare();

// Lists the installed fonts into the application's font database on a pool
// thread (the database may be read from any thread), so that the first text
// measured need not wait for the listing; call once the application object
// exists, before the window is made.
void warmFontDatabase();

// Makes that family the application's font (its size unchanged); the
// desktop's font stays when no font covers Chinese. Call once, after the
// application object exists and before any widget.
void install();

}
