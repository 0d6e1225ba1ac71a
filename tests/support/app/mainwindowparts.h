/*
 * Reads the window's control pointers once, in the constructor, and offers them as public members;
 * Parts wraps that in one expression. Nothing is owned or tracked afterwards, so a pointer is good
 * only while its control lives, and a control the window creates or replaces later needs a fresh
 * call.
 */
#pragma once
// The main window's controls, which are private to it, as the tests reach them: Parts(window).X
// is the window's control X. Copies of the pointers, taken when asked.

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>

#include "app/devices/devicetable.h"
#include "app/window/mainwindow.h"
#include "app/window/pcpanel.h"

namespace zendrika::test {

struct MainWindowParts
{
    // The private members are read here and not in Parts, so it is this struct that needs access
    // to MainWindow's private part.
    explicit MainWindowParts(const MainWindow &window)
        : ClientArea(window.ClientArea), Table(window.Table), IPListBox(window.IPListBox),
          MACListBox(window.MACListBox), SubNetListBox(window.SubNetListBox),
          HostNameListBox(window.HostNameListBox), FilterEdit(window.FilterEdit),
          ShownCount(window.ShownCount), SearchButton(window.SearchButton),
          EditButton(window.EditButton), SeveralButton(window.SeveralButton),
          PCPanel(window.PCPanel), StatusBar(window.StatusBar), StatusText(window.StatusText),
          FileMenu(window.FileMenu), SaveListAction(window.SaveListAction),
          ConfigureSeveralAction(window.ConfigureSeveralAction), ExitAction(window.ExitAction),
          ViewMenu(window.ViewMenu), HelpMenu(window.HelpMenu), AboutAction(window.AboutAction)
    {}

    // The pointers are const but the controls are not: a test can click or type even through a
    // const window, while one MainWindowParts cannot be assigned to another, only copied.
    QWidget *const ClientArea;
    DeviceTable *const Table;
    QListView *const IPListBox;
    QListView *const MACListBox;
    QListView *const SubNetListBox;
    QListView *const HostNameListBox;
    QLineEdit *const FilterEdit;
    QLabel *const ShownCount;
    QPushButton *const SearchButton;
    QPushButton *const EditButton;
    QPushButton *const SeveralButton;
    PcInformationPanel *const PCPanel;
    QStatusBar *const StatusBar;
    QLabel *const StatusText;
    QMenu *const FileMenu;
    QAction *const SaveListAction;
    QAction *const ConfigureSeveralAction;
    QAction *const ExitAction;
    QMenu *const ViewMenu;
    QMenu *const HelpMenu;
    QAction *const AboutAction;
};

// The temporary ends with the full expression, but a pointer taken from it, such as
// Parts(window).FilterEdit, may be kept.
inline MainWindowParts Parts(const MainWindow &window)
{
    return MainWindowParts(window);
}

} // namespace zendrika::test
