#pragma once

class RealProgramCorpus;

// A light browser (dillo) showing local pages of everyday layouts: a
// navigation bar, headings of 24 to 28 px in bold alone and over
// paragraphs, a table with a tinted header, a form, a dark page; each part
// picked alone, the page whole, and the window whole with its greyed
// toolbar buttons and its frame.
namespace CorpusBrowser {
void capture(RealProgramCorpus& corpus);
}
