#pragma once
// What a screen reader meets in one list of the device table. The four lists share one model
// with a column each, and Qt's own accessible list would expose every cell of every column in
// each of them; here each list is a list of its rows: one item per row, named by the list's own
// cell and described by the whole row, selected and focused as the row is. GUI thread only.

class QListView;

namespace zendrika {

// The list is exposed so. Call as it is built, before anything asks for its accessible
// interface: the first one made for it stays.
void ExposeOwnColumn(QListView *list);

} // namespace zendrika
