// A key typed into the new-address field until row 1 is rewritten, through
// the real widgets, against its floor: a key typed into a bare edit whose
// change rewrites a second edit's text, the least work a typed key that
// rewrites a row can do.
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "app/morvane_window.h"
#include "bench/bench_main.h"
#include "ui/look.h"

namespace {

// A digit, then Backspace, over and over: every key changes the text.
void TypeDigitThenBackspace(benchmark::State& state, QWidget* field)
{
    int i = 0;
    for (auto _ : state) {
        if (++i & 1)
            QTest::keyClick(field, Qt::Key_0);
        else
            QTest::keyClick(field, Qt::Key_Backspace);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_TypedKeyAndSetText(benchmark::State& state)
{
    QWidget window;
    auto* edit = new QLineEdit(&window);
    auto* row = new QLineEdit(&window);
    // In the font the window's field and row are drawn in: shaping its glyphs is most of a key's cost.
    const QFont large = FontFromSpec(kLargeFontSpec);
    edit->setFont(large);
    row->setFont(large);
    QObject::connect(edit, &QLineEdit::textEdited, row, [row](const QString& text) { row->setText(text); });
    window.show();
    edit->setText(QStringLiteral("192.168.0.1"));
    edit->setFocus();
    TypeDigitThenBackspace(state, edit);
}

void BM_TypedKeyToRow1(benchmark::State& state)
{
    MorvaneWindow window;
    window.ShowCentred();
    window.Dlg().OnSelectGateway();
    QWidget* field = window.Form().Control(ControlId::NewAddr);
    window.Form().SetText(ControlId::NewAddr, "192.168.0.1");
    field->setFocus();
    TypeDigitThenBackspace(state, field);  // every key rewrites row 1
    if (window.Form().GetText(ControlId::CommandRow1).rfind("FC 01 C0 A8 00 ", 0) != 0)
        state.SkipWithError("row 1 was not rewritten");
}

// For scale: the same two keys in a bare edit, with no handler behind it.
void BM_TypedKeyBareEdit(benchmark::State& state)
{
    QWidget window;
    auto* edit = new QLineEdit(&window);
    window.show();
    edit->setText(QStringLiteral("192.168.0.1"));
    edit->setFocus();
    TypeDigitThenBackspace(state, edit);
}

BENCHMARK(BM_TypedKeyAndSetText)->MinTime(0.5)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_TypedKeyBareEdit)->MinTime(0.5)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_TypedKeyToRow1)->MinTime(0.5)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char* argv[])
{
    return RunBenchmarksWithRatios(
        argc, argv,
        {{"BM_TypedKeyToRow1/min_time:0.500/repeats:5_median", "BM_TypedKeyAndSetText/min_time:0.500/repeats:5_median", false, 1.3},
         {"BM_TypedKeyToRow1/min_time:0.500/repeats:5_median", "BM_TypedKeyBareEdit/min_time:0.500/repeats:5_median", false, 3.0}});
}
