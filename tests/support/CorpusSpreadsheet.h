#pragma once

class RealProgramCorpus;

// A spreadsheet (gnumeric) showing a small table of stock: a header row
// over rows of names and numbers (prices with two decimals, right-aligned),
// in the grid's lines with the picked first cell framed. The cells picked
// along the grid's lines, the cells with the row numbers and column
// letters beside them, the menu bar and the title bar.
namespace CorpusSpreadsheet {
void capture(RealProgramCorpus& corpus);
}
