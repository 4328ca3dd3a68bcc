#pragma once

class RealProgramCorpus;

// A PDF viewer (zathura) showing a page that the corpus writes: a bold
// title over paragraphs and a footer; each part picked alone, and the page
// whole.
namespace CorpusPdf {
void capture(RealProgramCorpus& corpus);
}
