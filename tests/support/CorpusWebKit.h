#pragma once

class RealProgramCorpus;

// A browser on a full web engine (surf, on WebKitGTK) showing local pages
// of everyday web layouts, one after the other in the same window: a chat
// (a header bar, bubbles of the others and one's own, a "Type a message"
// field beside its "Send" button), a bookshop's page with a left menu
// beside its welcome, a settings page (a dark side menu with a picked
// item, check boxes, a list box and buttons), and a Chinese and a Japanese
// news page (read in those languages). Each part is picked alone, some
// side by side with their neighbours, and each page whole.
namespace CorpusWebKit {
void capture(RealProgramCorpus& corpus);
}
