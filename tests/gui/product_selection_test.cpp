// Choosing the product, the model and the route: what shows, where it stands,
// and what the working state records.
#include <QTest>

#include "gui/test_main.h"
#include "gui/window_fixture.h"

namespace {

using C = ControlId;
using IdList = QList<int>;

// The working controls that come and go with the product (the always-visible
// buttons, captions and command rows are left out).
const C kWorkingControls[] = {C::TargetAddr, C::IpSetButton, C::CanSetButton, C::LedSetButton, C::NewAddr,
                              C::CanSpeed, C::Led, C::SerialSetButton, C::ChannelBaud, C::ProductPromptButton,
                              C::Mode, C::Count, C::ConfigCategory, C::ResponseKind, C::FrameFormat,
                              C::ConfigValue, C::Value80, C::Model, C::Route, C::SerialBaud, C::SerialPortList,
                              C::SendProtocolButton, C::ProtocolText, C::DataType, C::DataTypeValue, C::Packing,
                              C::ReceiveProtocolButton};

// The result is compared as a list, so order counts: the expected IDs have to stand in the order
// ShownAmong() reports them.
IdList ShownWorkingControls(WindowFixture& f) { return f.ShownAmong(kWorkingControls); }

}  // namespace

class ProductSelectionTest : public QObject {
    Q_OBJECT

private slots:
    // Each row gives a series of steps, the controls left showing and the link mode recorded. A
    // later step must undo what an earlier one showed, which the rows with several choices check.
    void layouts_data()
    {
        QTest::addColumn<QList<int>>("steps");  // >0 click that button, <0 choose route item -n-1
        QTest::addColumn<IdList>("shown");
        QTest::addColumn<int>("linkMode");
        QTest::newRow("gateway") << QList<int>{1000} << IdList{1005, 1006, 1007, 1009, 1010, 1012, 1013} << 0;
        const IdList device{1007, 1009, 1014, 1020, 1025, 1026, 1028, 1032, 1033, 1034};
        QTest::newRow("field device") << QList<int>{1004} << device << 100;
        // The gateway route adds the target address 1005 in front, and the direct route adds 1035
        // and 1036 at the end.
        IdList viaGateway = device;
        viaGateway.prepend(1005);
        QTest::newRow("route gateway") << QList<int>{1004, -1} << viaGateway << 0;
        IdList direct = device;
        direct << 1035 << 1036;
        QTest::newRow("route direct") << QList<int>{1004, -2} << direct << 1;
        // Going back to the prompt hides 1005 again but leaves the link mode at 0; only the field
        // device button sets it to 100.
        QTest::newRow("gateway then prompt") << QList<int>{1004, -1, -3} << device << 0;
        QTest::newRow("direct then gateway") << QList<int>{1004, -2, -1} << viaGateway << 0;
        QTest::newRow("field device then gateway")
            << QList<int>{1004, -2, 1000} << IdList{1005, 1006, 1007, 1009, 1010, 1012, 1013} << 0;
    }

    void layouts()
    {
        QFETCH(QList<int>, steps);
        QFETCH(IdList, shown);
        QFETCH(int, linkMode);
        WindowFixture f;
        // A negative step turns back into a list item: -1 gives item 0, -2 item 1 and -3 item 2,
        // the prompt.
        for (int step : steps) {
            if (step > 0)
                f.Click(static_cast<C>(step));
            else
                f.Choose(C::Route, -step - 1);
        }
        QCOMPARE(ShownWorkingControls(f), shown);
        QCOMPARE(f.Dlg().State().m_nLinkMode, linkMode);
    }

    void gatewayPutsItsControlsBackOnTheirLayoutPlaces()
    {
        WindowFixture f;
        f.Click(C::FieldDeviceButton);
        // Route item 0 moves the target address, so the gateway button has something to put back.
        f.Choose(C::Route, 0);
        f.Choose(C::ConfigCategory, 0);  // moves 1012 beside the category list
        f.Click(C::GatewayButton);
        QCOMPARE(f.Dlg().State().m_nProductKind, 1);
        QCOMPARE(f.Form().GetRect(C::TargetAddr), f.Dlg().State().m_rcTargetAddr);
        QCOMPARE(f.Form().GetRect(C::CanSpeed).left, f.Dlg().State().m_rcCanSpeed.left);
        QCOMPARE(f.Form().GetRect(C::CanSpeed).Width(), f.Dlg().State().m_rcCanSpeed.Width());
    }

    void movesAreComputedFromTheLayoutNotFromWhereControlsStand()
    {
        WindowFixture f;
        f.Click(C::FieldDeviceButton);
        // These are references to the layout rectangles in the working state, against which every
        // expected place below is worked out.
        const Rect& target = f.Dlg().State().m_rcTargetAddr;
        const Rect& canSpeed = f.Dlg().State().m_rcCanSpeed;
        const Rect category = f.Form().GetRect(C::ConfigCategory);
        QCOMPARE(category.left, canSpeed.left);
        QCOMPARE(category.top, canSpeed.top);
        QCOMPARE(category.Width(), canSpeed.Width() + 50);
        // The second pass is the real check. With a layout place of top 100 and height 20, the
        // control belongs at 120 + 10 = 130 both times; reckoned from where it stands, it would
        // slip to 160.
        for (int i = 0; i < 2; ++i) {
            f.Choose(C::Route, 0);
            QCOMPARE(f.Form().GetRect(C::TargetAddr),
                     Rect::FromSize(target.left, target.bottom + 10, target.Width(), target.Height()));
        }
        f.Click(C::FieldDeviceButton);
        QCOMPARE(f.Form().GetRect(C::ConfigCategory), category);
    }

    // The lists are set to their prompts, yet the model and link mode read 100. Choosing the model
    // prompt by hand stores 3, as theModelIsStoredAsChosen() shows, so 100 tells that no selection
    // handler ran.
    void fieldDevicePresetsItsListsWithoutRunningHandlers()
    {
        WindowFixture f;
        f.Click(C::FieldDeviceButton);
        QCOMPARE(f.Combo(C::Route)->currentIndex(), 2);
        QCOMPARE(f.Combo(C::DataType)->currentIndex(), 3);
        QCOMPARE(f.Combo(C::ConfigCategory)->currentIndex(), 5);
        QCOMPARE(f.Combo(C::Model)->currentIndex(), 3);
        QCOMPARE(f.Combo(C::ChannelBaud)->currentText(), QStringLiteral("115200"));
        QCOMPARE(f.Combo(C::Mode)->currentText(), QStringLiteral("Gateway Mode 1"));
        QCOMPARE(f.Dlg().State().m_nModel, 100);
        QCOMPARE(f.Dlg().State().m_nLinkMode, 100);
        for (ControlId row : kCommandRows)
            QCOMPARE(f.Text(row), QString());
        // The presets follow the working state, which the reset put back.
        f.Choose(C::Mode, 2);
        // Moves the rate away from item 5, 115200, so that finding 5 again proves a reset and not
        // an untouched list.
        f.Choose(C::ChannelBaud, 0);
        f.Click(C::FieldDeviceButton);
        QCOMPARE(f.Combo(C::Mode)->currentIndex(), 0);
        QCOMPARE(f.Combo(C::ChannelBaud)->currentIndex(), 5);
    }

    // The item number itself is stored, and the prompt is no exception: it gives 3 and does not go
    // back to the initial 100.
    void theModelIsStoredAsChosen_data()
    {
        QTest::addColumn<int>("item");
        QTest::newRow("Tavik-520") << 0;
        QTest::newRow("Tavik-540") << 2;
        QTest::newRow("prompt") << 3;
    }

    void theModelIsStoredAsChosen()
    {
        QFETCH(int, item);
        WindowFixture f;
        f.Click(C::FieldDeviceButton);
        // Taken after the field device button and before the choice, so the comparison shows that
        // choosing a model neither shows nor hides a working control.
        const IdList before = ShownWorkingControls(f);
        f.Choose(C::Model, item);
        QCOMPARE(f.Dlg().State().m_nModel, item);
        QCOMPARE(ShownWorkingControls(f), before);
        QCOMPARE(f.Text(C::CommandRow1), QString());
    }
};

MORVANE_GUI_TEST_MAIN(ProductSelectionTest)
#include "product_selection_test.moc"
