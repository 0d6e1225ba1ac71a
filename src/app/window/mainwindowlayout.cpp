// The main window's sections as they are built: the menus, the PC panel, the buttons, the table
// with its filter and View menu, the status line, the tab chain; and the parameter dialog and the
// About box when first opened. The window's behaviour is in mainwindow.cpp.

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QWindow>
#include <algorithm>

#include "app/devices/devicelistexport.h"
#include "app/devices/devicetable.h"
#include "app/devices/tablecontrols.h"
#include "app/dialogs/about.h"
#include "app/dialogs/parameterdialogflow.h"
#include "app/dialogs/parameterform.h"
#include "app/look/classiclook.h"
#include "app/look/texts.h"
#include "app/window/mainwindow.h"
#include "app/window/pcpanel.h"

namespace zendrika {
namespace {

constexpr int ClientWidth = 634;
constexpr int ClientHeight = 486;

} // namespace

void MainWindow::BuildStatusLine()
{
    StatusBar = new QStatusBar(ClientArea);
    StatusBar->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar->setAccessibleName(tr("Status"));
    StatusBar->setSizeGripEnabled(false);
    StatusBar->setGeometry(0, 467, ClientWidth, 19);
    // The bar's own message is painted, never exposed to accessibility: a label carries the text
    // instead, so a screen reader reads it. It lies where the bar paints its message (6 pixels in,
    // 12 short of the right edge), outside the bar's layout, which would frame it as an item.
    StatusText = new QLabel(StatusBar);
    StatusText->setObjectName(QStringLiteral("StatusText"));
    StatusText->setTextFormat(Qt::PlainText);
    StatusText->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    StatusText->setGeometry(6, 0, ClientWidth - 18, 19);
    ShownCount = AddShownCount(StatusBar, Table);
    connect(Table, &DeviceTable::ShownChanged, StatusText, [this] { FitStatusText(); });
}

void MainWindow::FitStatusText()
{
    // While the filter hides rows, the count stands at the bar's end and the text ends before it.
    const int count = ShownCount->isVisibleTo(StatusBar) ? ShownCount->sizeHint().width() : 0;
    StatusText->setFixedWidth(StatusBar->width() - 18 - (count > 0 ? count + 6 : 0));
}

// The window as first shown is 634 by 486 below the menu; what it grows by goes to the table
// (more rows, wider columns), and the buttons, the PC panel and the status line move down with
// its lower edge.
void MainWindow::LayOutClientArea()
{
    const int wider = std::max(0, ClientArea->width() - ClientWidth);
    const int taller = std::max(0, ClientArea->height() - ClientHeight);
    Table->setGeometry(8, 8, 616 + wider, 258 + taller);
    FilterEdit->move(8, 273 + taller);
    SearchButton->move(176, 272 + taller);
    EditButton->move(367, 272 + taller);
    SeveralButton->move(452, 272 + taller);
    PCPanel->move(8, 304 + taller);
    StatusBar->setGeometry(0, 467 + taller, ClientWidth + wider, 19);
    FitStatusText();
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ClientArea && event->type() == QEvent::Resize)
        LayOutClientArea();
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::BuildWindow()
{
    setObjectName(QStringLiteral("Kestrova"));
    setWindowTitle(QStringLiteral("Zendrika"));
    setAccessibleName(QStringLiteral("Zendrika"));
    setFont(ClassicFont(ClassicFace::Sans, 11));

    BuildMenus();

    // The client area below the menu bar is never smaller than its first size.
    ClientArea = new QWidget(this);
    ClientArea->setObjectName(QStringLiteral("ClientArea"));
    ClientArea->setMinimumSize(ClientWidth, ClientHeight);
    ClientArea->installEventFilter(this);
    setCentralWidget(ClientArea);

    // Created first so that its controls come first in the tab chain.
    PCPanel = new PcInformationPanel(ClientArea);
    PCPanel->setObjectName(QStringLiteral("PCPanel"));
    PCPanel->setGeometry(8, 304, 616, 161);
    if (PCPanel->accessibleName().isEmpty())
        PCPanel->setAccessibleName(tr("PC Information"));

    SearchButton = new QPushButton(tr("Search"), ClientArea);
    SearchButton->setObjectName(QStringLiteral("Button1"));
    SearchButton->setAccessibleName(tr("Search"));
    SearchButton->setGeometry(176, 272, 75, 25);
    // The window has no default button, so this only lets Enter press the button that has the
    // focus, as Space does.
    SearchButton->setAutoDefault(true);
    connect(SearchButton, &QPushButton::clicked, this, &MainWindow::Search);

    BuildTable();
    // A menu opens as a window of its own and takes no font from this one: each is given the
    // window's face, or it draws in the platform's menu font (under Wine one without a hyphen).
    for (QMenu *menu : menuBar()->findChildren<QMenu *>())
        menu->setFont(font());

    EditButton = new QPushButton(tr("Edit"), ClientArea);
    EditButton->setObjectName(QStringLiteral("EditButton"));
    EditButton->setAccessibleName(tr("Edit"));
    EditButton->setGeometry(367, 272, 75, 25);
    EditButton->setEnabled(false);
    EditButton->setAutoDefault(true);
    connect(EditButton, &QPushButton::clicked, this, &MainWindow::Edit);

    SeveralButton = new QPushButton(Translated(ConfigureSeveralText), ClientArea);
    SeveralButton->setObjectName(QStringLiteral("SeveralButton"));
    SeveralButton->setAccessibleName(tr("Configure Several"));
    SeveralButton->setGeometry(452, 272, 120, 25);
    SeveralButton->setEnabled(false);
    SeveralButton->setAutoDefault(true);
    connect(SeveralButton, &QPushButton::clicked, this, &MainWindow::OpenConfigureSeveral);

    BuildStatusLine();
    // The selection may have lost its unconfigured rows to the filter.
    connect(Table, &DeviceTable::ShownChanged, this, &MainWindow::UpdateConfigureSeveral);

    // PC panel, Search, the filter, the lists from left to right, Edit.
    setTabOrder(SearchButton, FilterEdit);
    setTabOrder(FilterEdit, IPListBox);
    setTabOrder(IPListBox, MACListBox);
    setTabOrder(MACListBox, SubNetListBox);
    setTabOrder(SubNetListBox, HostNameListBox);
    setTabOrder(HostNameListBox, EditButton);
    setTabOrder(EditButton, SeveralButton);

    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &MainWindow::FocusWindowChanged);

    adjustSize();
    CentreOnPrimaryScreen(this);
}

void MainWindow::BuildMenus()
{
    menuBar()->setObjectName(QStringLiteral("MainMenu1"));
    FileMenu = menuBar()->addMenu(tr("&File"));
    FileMenu->setObjectName(QStringLiteral("File1"));
    ConfigureSeveralAction = FileMenu->addAction(Translated(ConfigureSeveralText));
    ConfigureSeveralAction->setObjectName(QStringLiteral("ConfigureSeveral1"));
    ConfigureSeveralAction->setEnabled(false);
    connect(ConfigureSeveralAction, &QAction::triggered, this, &MainWindow::OpenConfigureSeveral);
    SaveListAction = FileMenu->addAction(tr("Save List &As..."));
    SaveListAction->setObjectName(QStringLiteral("SaveListAs1"));
    SaveListAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    connect(SaveListAction, &QAction::triggered, this,
            [this] { SaveDeviceList(this, Table->ShownRows()); });
    FileMenu->addSeparator();
    ExitAction = FileMenu->addAction(tr("E&xit"));
    ExitAction->setObjectName(QStringLiteral("Exit1"));
    connect(ExitAction, &QAction::triggered, this, &MainWindow::Exit);
    HelpMenu = menuBar()->addMenu(tr("&Help"));
    HelpMenu->setObjectName(QStringLiteral("Help1"));
    AboutAction = HelpMenu->addAction(tr("&About"));
    AboutAction->setObjectName(QStringLiteral("About1"));
    connect(AboutAction, &QAction::triggered, this, &MainWindow::OpenAboutBox);
}

// The table, its filter field left of Search and the View menu over both.
void MainWindow::BuildTable()
{
    Table = new DeviceTable(ClientArea);
    IPListBox = Table->IPListBox;
    MACListBox = Table->MACListBox;
    SubNetListBox = Table->SubNetListBox;
    HostNameListBox = Table->HostNameListBox;
    connect(Table, &DeviceTable::UserSelectionChanged, this, &MainWindow::SelectionChanged);
    connect(Table, &DeviceTable::RowDoubleClicked, this, &MainWindow::Edit);
    FilterEdit = AddFilterField(ClientArea, Table);
    FilterEdit->setGeometry(8, 273, 160, 23);
    ViewMenu = AddViewMenu(menuBar(), HelpMenu->menuAction(), Table, FilterEdit);
    // Searching again is the most frequent act: F5 as a browser reloads, Ctrl+R as well.
    SearchAction = new QAction(tr("Sea&rch"), ViewMenu);
    SearchAction->setObjectName(QStringLiteral("Search1"));
    SearchAction->setShortcuts({QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_R)});
    connect(SearchAction, &QAction::triggered, this, &MainWindow::Search);
    QAction *first = ViewMenu->actions().value(0);
    ViewMenu->insertAction(first, SearchAction);
    ViewMenu->insertSeparator(first);
}

ParameterDialog *MainWindow::BuiltParameterDialog(bool build)
{
    if (m_setFlow->Dialog() == nullptr && build && m_buildDialogs && !m_ownParameters) {
        m_ownParameters = std::make_unique<ParameterDialog>();
        SetParameterDialog(m_ownParameters.get());
    }
    return m_setFlow->Dialog();
}

AboutBox *MainWindow::BuiltAboutBox(bool build)
{
    if (!m_about && build && m_buildDialogs && !m_ownAbout) {
        m_ownAbout = std::make_unique<AboutBox>();
        m_about = m_ownAbout.get();
    }
    return m_about.data();
}

} // namespace zendrika
