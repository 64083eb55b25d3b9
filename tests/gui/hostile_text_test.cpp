// Any text a user can paste: very long, Hangul, emoji, control characters.
// Nothing crashes or hangs, the rows stay what the rules give, and nothing
// malformed reaches the wire.
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QTest>

#include "protocol/config_record.h"
#include "form/layout.h"
#include "gui/test_main.h"
#include "gui/udp_peer.h"
#include "gui/window_fixture.h"
#include "base/codec.h"

using C = ControlId;

namespace {

// Pastes awkward text into the window's fields and checks the fields, the command rows and what a
// UDP peer receives. Hostile builds long mixed text, TextFields lists the fields from the window's
// template, and Paste enters text through the clipboard, replacing whatever the clipboard held.
// Shorter texts then show how single characters are read, and the last test checks which rows may
// be sent.
QString Hostile(int length)
{
    const QString pieces[] = {QString::fromUtf8("가나다"), QString::fromUtf8("😀"), QStringLiteral("\t\x01\x7f"),
                              QStringLiteral("AB 12"), QStringLiteral(".-+"), QString::fromUtf8("\xE2\x80\xAE")};
    QString text;
    for (int i = 0; text.size() < length; ++i)
        text += pieces[i % 6];
    // The length counts UTF-16 units. One round of the pieces has 17, so 10000 is 588 rounds and 4
    // units more: three Hangul syllables and the first half of an emoji, which leaves a lone
    // surrogate at the end.
    return text.left(length);
}

// Goes through Ctrl+V so that the field's own input limits apply, as they do for a user. Selecting
// everything first makes the paste replace the old text instead of adding to it.
void Paste(WindowFixture& f, C id, const QString& text)
{
    QApplication::clipboard()->setText(text);
    QLineEdit* field = f.Edit(id);
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
}

// Every control that takes typed text.
QList<C> TextFields()
{
    QList<C> fields;
    // Reading the template means that a text field added to the window is covered without a change
    // here.
    for (const ControlTemplate& c : MainWindowTemplate().controls)
        if (c.kind == ControlKind::Edit || c.kind == ControlKind::EditScrolling || c.kind == ControlKind::ComboBox)
            fields << c.id;
    return fields;
}

// Some fields are hidden under the current choices, and a hidden widget cannot take the keyboard
// focus that Paste asks for.
void ShowEverything(WindowFixture& f)
{
    for (C id : TextFields())
        f.Form().Show(id);
}

}  // namespace

class HostileTextTest : public QObject {
    Q_OBJECT

private slots:
    void tenThousandCharactersInEveryField()
    {
        UdpPeer gateway;
        WindowFixture f;
        f.Click(C::FieldDeviceButton);
        f.Choose(C::Route, 0);
        f.Choose(C::ConfigCategory, 2);
        ShowEverything(f);
        const QString huge = Hostile(10000);
        for (C id : TextFields()) {
            // A field may already hold a preset text. A refused paste has to leave that text
            // standing, although Paste had selected all of it.
            const QString before = f.Text(id);
            QElapsedTimer clock;
            clock.start();
            Paste(f, id, huge);
            // The time covers the whole paste, including whatever the window recomputes as the
            // text changes.
            QVERIFY2(clock.elapsed() < 2000, qPrintable(QStringLiteral("%1 took %2 ms").arg(ToInt(id)).arg(clock.elapsed())));
            if (id == C::TargetAddr)
                QVERIFY(f.Text(id).size() > 1000);  // the one field that scrolls takes it
            else
                QCOMPARE(f.Text(id), before);  // far wider than the field: refused whole
        }
        for (C send : {C::SendRow1, C::SendRow2, C::SendRow3, C::SendRow4, C::SendRow5, C::SendRow6,
                       C::SendRow7, C::SendRow8})
            f.Click(send);
        QVERIFY(gateway.Collect().isEmpty());  // the pasted address names no host
    }

    void shortHostileTextsGiveWhatTheRulesGive()
    {
        WindowFixture f;
        f.Click(C::GatewayButton);
        Paste(f, C::NewAddr, QString::fromUtf8("가.1.😀.2\t"));
        // Number by number: the Hangul syllable gives 00, "1" gives 01, the emoji gives 00, and
        // "2" followed by a tab still gives 02.
        QCOMPARE(f.Text(C::CommandRow1), QStringLiteral("FC 01 00 01 00 02 "));

        f.Click(C::FieldDeviceButton);
        f.Choose(C::ConfigCategory, 1);
        const QString hangul = QString::fromUtf8("가나");
        Paste(f, C::ConfigValue, hangul);
        // The expected row is built with the config record functions, so this checks that the
        // window hands them the right bytes. The two syllables take 6 bytes in UTF-8, so the cut
        // at 8 removes nothing.
        ConfigRecord expected{};
        WriteConfigHeader(expected, 1);
        ApplyConfigValueText(expected, 1, hangul.toUtf8().left(8).toStdString());
        QCOMPARE(f.Text(C::CommandRow1), QString::fromStdString(FormatConfigRecord(expected, 1)));

        f.Choose(C::Mode, 3);
        Paste(f, C::Count, QString::fromUtf8("😀7"));
        QCOMPARE(f.Text(C::CommandRow2), QStringLiteral("20 00 45 00"));
        Paste(f, C::Value80, QString::fromUtf8("가"));
        QCOMPARE(f.Text(C::CommandRow3), QStringLiteral("80 00"));

        // The send builder takes the text's bytes, at most 31 of them, never half a character.
        Paste(f, C::ProtocolText, QString::fromUtf8("가나다라마바사아자차카"));
        f.Choose(C::Packing, 0);
        f.Click(C::SendProtocolButton);
        // Eleven syllables of 3 bytes make 33, over the limit of 31. A cut at 31 would split the
        // eleventh, so ten remain, which is 30 bytes. The last six bytes of row 3 are the first
        // two syllables.
        QCOMPARE(f.Text(C::Count), QStringLiteral("30"));
        QCOMPARE(f.Text(C::CommandRow3), QStringLiteral("20 10 EA B0 80 EB 82 98 "));
    }

    void rowsOutsideAsciiAreNotSent()
    {
        UdpPeer gateway;
        WindowFixture f;
        f.Click(C::FieldDeviceButton);
        f.Choose(C::Route, 0);
        Paste(f, C::CommandRow2, QString::fromUtf8("20 가 00"));
        f.Click(C::SendRow2);
        QVERIFY(gateway.Collect().isEmpty());
        // The refusal reaches the user as one message, and the row keeps its text so that it can
        // be corrected.
        QCOMPARE(f.messages.texts, QStringList{QStringLiteral("fault")});
        QCOMPARE(f.Text(C::CommandRow2), QString::fromUtf8("20 가 00"));
        // Control characters are ASCII and read by the rules.
        Paste(f, C::CommandRow3, QStringLiteral("20\t00"));
        f.Click(C::SendRow3);
        // The tab separates the two bytes as a space would. value(0) gives an empty default if
        // nothing arrived, so a missing datagram fails the comparison instead of reading past the
        // list.
        QCOMPARE(gateway.Collect().value(0).bytes, Hex("00 00 06 14 02 20 00"));
    }
};

MORVANE_GUI_TEST_MAIN(HostileTextTest)
#include "hostile_text_test.moc"
