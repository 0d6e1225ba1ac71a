// The icons the application's style makes only when first drawn are the pictures Qt's own style
// gives, and a crowded menu bar still shows its arrow.
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QStyle>
#include <QStyleFactory>
#include <QToolButton>
#include <QtTest>

#include "app/look/classiclook.h"

using namespace zendrika;

// Each test starts with the deferred icons installed and ends with a fresh instance of the style
// the application started with, so neither test inherits the other's style. One test takes each
// icon from the application's style and from a newly created Qt style and compares sizes and
// pixels. The other overfills a narrow menu bar and looks for its extension button.
class TestClassicLook : public QObject
{
    Q_OBJECT
private slots:
    void init() { UseDeferredExtensionIcons(); }
    void cleanup() { QApplication::setStyle(QStyleFactory::create(m_qtStyle)); }
    void deferredIconsDrawQtsPictures_data();
    void deferredIconsDrawQtsPictures();
    void crowdedMenuBarShowsItsArrow();

private:
    // Read when the test object is built, after the application exists but before init() first
    // runs, so it names the starting style.
    QString m_qtStyle = QApplication::style()->name();
};

void TestClassicLook::deferredIconsDrawQtsPictures_data()
{
    QTest::addColumn<int>("which");
    QTest::newRow("menu bar arrow") << int(QStyle::SP_ToolBarHorizontalExtensionButton);
    QTest::newRow("tool bar arrow") << int(QStyle::SP_ToolBarVerticalExtensionButton);
    QTest::newRow("clear button") << int(QStyle::SP_LineEditClearButton);
}

void TestClassicLook::deferredIconsDrawQtsPictures()
{
    QFETCH(int, which);
    const auto pixmap = static_cast<QStyle::StandardPixmap>(which);
    QLineEdit field;
    const QIcon deferred = QApplication::style()->standardIcon(pixmap, nullptr, &field);
    // A separate instance, owned here and never given to the application, serves as the reference.
    std::unique_ptr<QStyle> qt(QStyleFactory::create(m_qtStyle));
    const QIcon own = qt->standardIcon(pixmap, nullptr, &field);
    QVERIFY(!own.isNull());
    QCOMPARE(deferred.availableSizes(), own.availableSizes());
    for (const int size : {12, 16, 32}) {
        const QImage drawn = deferred.pixmap(size).toImage();
        QVERIFY(!drawn.isNull());
        QCOMPARE(drawn, own.pixmap(size).toImage());
    }
    // A copy made before the first drawing draws it too.
    const QIcon copy = QApplication::style()->standardIcon(pixmap, nullptr, &field);
    // Copied before either icon is drawn; the icon is asked for again because the first one has
    // already been drawn above.
    QIcon kept = copy;
    QCOMPARE(kept.pixmap(16).toImage(), own.pixmap(16).toImage());
}

void TestClassicLook::crowdedMenuBarShowsItsArrow()
{
    QMainWindow window;
    // Twenty menus cannot fit in 200 pixels, which forces the extension button to appear.
    for (int k = 0; k < 20; ++k)
        window.menuBar()->addMenu(QStringLiteral("Menu %1").arg(k));
    window.resize(200, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const auto *arrow = window.menuBar()->findChild<QToolButton *>();
    QVERIFY(arrow != nullptr);
    QTRY_VERIFY(arrow->isVisible());
    QVERIFY(!arrow->icon().pixmap(16).isNull());
}

QTEST_MAIN(TestClassicLook)
#include "tst_classiclook.moc"
