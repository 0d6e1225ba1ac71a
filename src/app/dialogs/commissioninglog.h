#pragma once
// File > Commissioning Log...: the acts of the site record in a table, newest first, times in
// the reader's clock to the second and the source in the reader's words, with a filter field
// that keeps the rows any of whose cells holds its text, and Save As..., which writes the rows
// shown as the command line's `log --format csv` writes them (the record's UTC and words). Every
// cell is plain text. Built when first opened, read anew at each opening. GUI thread; owned by
// the window that opens it.

#include <QDialog>
#include <functional>
#include <vector>

#include "commission/listwriters.h"
#include "record/record.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTableView;

namespace zendrika {

class CommissioningLog final : public QDialog
{
    Q_OBJECT
public:
    using ActSource = std::function<std::vector<record::Act>()>;

    CommissioningLog(ActSource acts, QWidget *parent = nullptr);

    // Reads the acts again and shows them.
    void Reload();
    // The CSV of the rows shown, in the order shown.
    QByteArray ShownCsv() const;
    // The record's word for the face that sent a request, as the view shows it.
    static QString SourceText(const QString &face);

private:
    void Filter(const QString &typed);
    void ShowCount();
    void WidenToColumns();

    ActSource m_acts;
    TextList m_list;
    QLineEdit *m_filter = nullptr;
    QTableView *m_table = nullptr;
    QLabel *m_count = nullptr;
    QPushButton *m_save = nullptr;
    QStandardItemModel *m_model = nullptr;
    QSortFilterProxyModel *m_shown = nullptr;
};

} // namespace zendrika
