#pragma once
// File > Commissioning Log...: the acts of the site record in a table, newest first, read a page
// at a time as the table scrolls down (ActLogModel), with a filter field that keeps the acts any
// of whose cells holds its text, and Save As..., which writes every act the filter keeps as the
// command line's `log --format csv` writes them. Every cell is plain text. Built when first
// opened, read anew at each opening. GUI thread; owned by the window that opens it.

#include <QDialog>

#include "app/dialogs/actlogmodel.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace zendrika {

class CommissioningLog final : public QDialog
{
    Q_OBJECT
public:
    CommissioningLog(ActLogModel::ActReader acts, QWidget *parent = nullptr);

    // Reads the acts again from the newest and shows them.
    void Reload();

private:
    void Filter(const QString &typed);
    void ShowCount();
    void WidenToColumns();

    QLineEdit *m_filter = nullptr;
    QTableView *m_table = nullptr;
    QLabel *m_count = nullptr;
    QPushButton *m_save = nullptr;
    ActLogModel *m_model = nullptr;
};

} // namespace zendrika
