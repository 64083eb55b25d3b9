#include "ui/traffic_log_window.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTimer>
#include <QTableView>
#include <QVBoxLayout>

#include <malloc.h>

#include <algorithm>
#include <string>
#include <vector>

#include "log/traffic_format.h"
#include "transport/posix/atomic_file.h"
#include "ui/set_saving.h"
#include "ui/traffic_log_model.h"

namespace {

QString Qs(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

bool WriteTsv(const std::string& path, const std::vector<TrafficEvent>& events, std::string& why)
{
    AtomicFileWriter file(path);
    if (!file.Open(why) || !file.Write(TrafficTsvHeader() + "\n", why))
        return false;
    std::string line;
    for (const TrafficEvent& event : events) {
        line = TrafficTsvLine(event);
        line.push_back('\n');
        if (!file.Write(line, why))
            return false;
    }
    return file.Commit(why);
}

}  // namespace

TrafficLogWindow::TrafficLogWindow(CTrafficLog& log, QWidget* parent)
    : QWidget(parent, Qt::Window), m_log(log), m_model(new TrafficLogModel(log, this)), m_view(new QTableView(this))
{
    setWindowTitle(QStringLiteral("통신 기록"));
    resize(1100, 480);

    m_view->setModel(m_model);
    // Rows of one fixed height and no row header: adding and dropping lines
    // costs the same with a full log as with an empty one.
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 4);
    m_view->verticalHeader()->hide();
    m_view->setShowGrid(false);
    m_view->setWordWrap(false);
    m_view->setAlternatingRowColors(true);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setTextElideMode(Qt::ElideRight);
    m_view->horizontalHeader()->setStretchLastSection(true);
    const int widths[kTrafficColumnCount] = {170, 50, 170, 190, 60, 260, 260, 200};
    for (int c = 0; c < kTrafficColumnCount; ++c)
        m_view->setColumnWidth(c, widths[c]);
    m_view->setAccessibleName(QStringLiteral("통신 기록 목록"));

    m_save = new QPushButton(QStringLiteral("저장"), this);
    auto* save = m_save;
    auto* copy = new QPushButton(QStringLiteral("복사"), this);
    auto* clear = new QPushButton(QStringLiteral("지우기"), this);
    auto* mark = new QPushButton(QStringLiteral("표시"), this);
    mark->setToolTip(QStringLiteral("여기부터 보내는 명령을 세트로 저장합니다"));
    auto* saveSet = new QPushButton(QStringLiteral("세트로 저장"), this);
    saveSet->setToolTip(QStringLiteral("선택한 줄의 전송, 선택이 없으면 표시 이후의 전송을 명령 세트로 저장합니다"));
    m_counts = new QLabel(this);
    connect(save, &QPushButton::clicked, this, &TrafficLogWindow::OnSave);
    connect(copy, &QPushButton::clicked, this, &TrafficLogWindow::OnCopy);
    connect(clear, &QPushButton::clicked, this, &TrafficLogWindow::OnClear);
    connect(mark, &QPushButton::clicked, this, [this] { m_log.SetMark(); });
    connect(saveSet, &QPushButton::clicked, this, &TrafficLogWindow::OnSaveSet);
    connect(m_view, &QTableView::activated, this, [this](const QModelIndex& index) { ShowDetail(index.row()); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_counts, 1);
    buttons->addWidget(save);
    buttons->addWidget(copy);
    buttons->addWidget(clear);
    buttons->addWidget(mark);
    buttons->addWidget(saveSet);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_view, 1);
    layout->addLayout(buttons);

    // Follow the newest line while the scroll bar sits at the end.
    QScrollBar* bar = m_view->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, [this, bar](int value) { m_followNewest = value >= bar->maximum(); });
    connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int maximum) {
        if (m_followNewest)
            bar->setValue(maximum);
    });
    connect(m_model, &TrafficLogModel::Flushed, this, &TrafficLogWindow::UpdateCounts);
    UpdateCounts();

    m_choosePath = [this] {
        return QFileDialog::getSaveFileName(this, QStringLiteral("통신 기록 저장"), QStringLiteral("morvane-log.tsv"),
                                            QStringLiteral("탭으로 나눈 텍스트 (*.tsv *.txt)"));
    };
    m_chooseSetPath = [this] { return ChooseSetPathToSave(this); };
}

TrafficLogWindow::~TrafficLogWindow()
{
    if (m_saver.joinable())
        m_saver.join();  // the file is finished, never left half-written
}

void TrafficLogWindow::UpdateCounts()
{
    QString text = QStringLiteral("기록 %1건, 넘쳐서 버린 기록 %2건")
                       .arg(m_model->rowCount())
                       .arg(static_cast<qulonglong>(m_log.Dropped()));
    if (m_log.Cut() > 0)
        text += QStringLiteral(", 메모리 한도로 바이트를 줄인 기록 %1건").arg(static_cast<qulonglong>(m_log.Cut()));
    if (m_log.ArrivalsDroppedUnread() > 0)
        text += QStringLiteral(", 수신 버퍼가 넘쳐 읽지 못한 데이터그램 %1건")
                    .arg(static_cast<qulonglong>(m_log.ArrivalsDroppedUnread()));
    if (Saving())
        text += QStringLiteral(" (저장 중…)");
    m_counts->setText(text);
}

bool TrafficLogWindow::StartSave(const QString& path)
{
    if (Saving())
        return false;
    m_model->Flush();
    m_save->setEnabled(false);
    // A copy of the events is taken here, on the window's thread; the
    // formatting and the writing, which take longer, run beside it.
    m_saver = std::thread([this, path, events = m_log.Snapshot()] {
        std::string why;
        const bool ok = WriteTsv(path.toStdString(), events, why);
        QMetaObject::invokeMethod(
            this, [this, path, ok, why = Qs(why)] { OnSaveDone(path, ok, why); }, Qt::QueuedConnection);
    });
    UpdateCounts();
    return true;
}

void TrafficLogWindow::OnSaveDone(const QString& path, bool ok, const QString& why)
{
    m_saver.join();
    m_save->setEnabled(true);
    UpdateCounts();
    if (!ok)
        QMessageBox::warning(this, windowTitle(),
                             QStringLiteral("%1 에 저장하지 못했습니다: %2\n이전 파일은 그대로 있습니다.").arg(path, why));
    emit Saved(ok, why);
}

void TrafficLogWindow::OnSave()
{
    const QString path = m_choosePath ? m_choosePath() : QString();
    if (!path.isEmpty())
        StartSave(path);
}

void TrafficLogWindow::OnClear()
{
    m_log.Clear();
    // The events' bytes went back to the allocator; hand the free pages on
    // to the system, so that clearing after a flood shrinks the program.
    malloc_trim(0);
}

QWidget* TrafficLogWindow::ShowDetail(int row)
{
    const TrafficEvent* event = m_model->EventAt(row);
    if (event == nullptr)
        return nullptr;
    auto* detail = new QPlainTextEdit(this);
    detail->setWindowFlag(Qt::Window);
    detail->setAttribute(Qt::WA_DeleteOnClose);
    detail->setWindowTitle(QStringLiteral("통신 기록 상세"));
    detail->setReadOnly(true);
    detail->setLineWrapMode(QPlainTextEdit::NoWrap);
    detail->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    detail->setPlainText(Qs(TrafficEventDetail(*event)));
    detail->resize(760, 480);
    detail->show();
    return detail;
}

QString TrafficLogWindow::SelectedLines() const
{
    QList<int> rows;
    for (const QModelIndex& index : m_view->selectionModel()->selectedRows())
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    QString text;
    for (int row : rows)
        text += m_model->RowLine(row) + "\n";
    return text;
}

void TrafficLogWindow::OnCopy()
{
    if (QClipboard* clipboard = QApplication::clipboard())
        clipboard->setText(SelectedLines());
}

std::vector<TrafficEvent> TrafficLogWindow::EventsForSet() const
{
    m_model->Flush();
    QList<int> rows;
    for (const QModelIndex& index : m_view->selectionModel()->selectedRows())
        rows << index.row();
    if (rows.isEmpty())
        return m_log.SnapshotFrom(m_log.Mark());
    std::sort(rows.begin(), rows.end());
    std::vector<TrafficEvent> events;
    for (int row : rows)
        if (const TrafficEvent* event = m_model->EventAt(row))
            events.push_back(*event);
    return events;
}

void TrafficLogWindow::OnSaveSet()
{
    const std::vector<TrafficEvent> events = EventsForSet();
    const QString path = m_chooseSetPath ? m_chooseSetPath() : QString();
    if (!path.isEmpty())
        SaveEventsAsSet(this, events, path);
}
