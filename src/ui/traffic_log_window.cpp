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
#include <span>
#include <string>
#include <vector>

#include "capture/traffic_encoder.h"
#include "capture/traffic_log_view.h"
#include "capture/traffic_file_writer.h"
#include "commandset/files_in_use.h"
#include "log/traffic_counts.h"
#include "log/traffic_format.h"
#include "transport/atomic_file.h"
#include "ui/set_saving.h"
#include "ui/traffic_log_model.h"

namespace {

QString Qs(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// A file to write, of a type the user picks among the choice's (see
// NameWithTypeEnding). Empty when cancelled.
QString ChooseTypedFile(QWidget* parent, const TrafficFileChoice& offered)
{
    QStringList filters;
    for (const TrafficFileType& type : offered.types)
        filters << Qs(std::string(type.name) + " (" + FileTypePatterns(type, " ") + ")");
    // Preselects the first type; the dialog overwrites it with the filter the user picked.
    QString chosen = filters.front();
    const QString path =
        QFileDialog::getSaveFileName(parent, Qs(offered.title), Qs(offered.suggested), filters.join(";;"), &chosen);
    if (path.isEmpty())
        return path;
    // indexOf gives -1 for a filter that is not in the list, which then counts as the first type.
    const auto picked = static_cast<std::size_t>(std::max<qsizetype>(filters.indexOf(chosen), 0));
    return Qs(NameWithTypeEnding(path.toStdString(), offered.types, picked));
}

}  // namespace

TrafficLogWindow::TrafficLogWindow(TrafficLogStore& log, FilesInUse& filesInUse, QWidget* parent)
    : QWidget(parent, Qt::Window),
      m_log(log),
      m_filesInUse(filesInUse),
      m_model(new TrafficLogModel(log, this)),
      m_view(new QTableView(this)),
      m_files(log, filesInUse)
{
    setWindowTitle(QStringLiteral("통신 기록"));
    resize(kFirstSize);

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
    for (int c = 0; c < kTrafficColumnCount; ++c)
        m_view->setColumnWidth(c, kTrafficColumnWidths[c]);
    m_view->setAccessibleName(QStringLiteral("통신 기록 목록"));

    m_save = new QPushButton(QStringLiteral("저장"), this);
    auto* save = m_save;
    auto* copy = new QPushButton(QStringLiteral("복사"), this);
    auto* clear = new QPushButton(QStringLiteral("지우기"), this);
    auto* mark = new QPushButton(QStringLiteral("표시"), this);
    mark->setToolTip(QStringLiteral("여기부터 보내는 명령을 세트로 저장합니다"));
    m_record = new QPushButton(QStringLiteral("디스크에 기록"), this);
    m_record->setCheckable(true);
    m_record->setToolTip(QStringLiteral("지금부터 모든 기록을 파일(pcapng 또는 탭으로 나눈 텍스트)에 바로바로 씁니다. "
                                        "메모리 한도와 상관없이 남고, 프로그램이 갑자기 끝나도 마지막 기록까지 읽힙니다"));
    auto* saveSet = new QPushButton(QStringLiteral("세트로 저장"), this);
    saveSet->setToolTip(QStringLiteral("선택한 줄의 전송, 선택이 없으면 표시 이후의 전송을 명령 세트로 저장합니다"));
    m_counts = new QLabel(this);
    connect(save, &QPushButton::clicked, this, &TrafficLogWindow::OnSave);
    connect(copy, &QPushButton::clicked, this, &TrafficLogWindow::OnCopy);
    connect(clear, &QPushButton::clicked, this, &TrafficLogWindow::OnClear);
    connect(mark, &QPushButton::clicked, this, [this] { m_log.SetMark(); });
    connect(saveSet, &QPushButton::clicked, this, &TrafficLogWindow::OnSaveSet);
    connect(m_record, &QPushButton::clicked, this, &TrafficLogWindow::OnRecord);
    // While recording, the count on disk and a stop (a full disk) show even when no new event comes.
    m_recordingTimer = new QTimer(this);
    m_recordingTimer->setInterval(250);
    connect(m_recordingTimer, &QTimer::timeout, this, &TrafficLogWindow::UpdateCounts);
    connect(m_view, &QTableView::activated, this, [this](const QModelIndex& index) { ShowDetail(index.row()); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_counts, 1);
    buttons->addWidget(save);
    buttons->addWidget(m_record);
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

    m_choosePath = [this] { return ChooseTypedFile(this, SaveFileChoice()); };
    m_chooseRecordPath = [this] { return ChooseTypedFile(this, RecordFileChoice()); };
    m_chooseSetPath = [this] { return ChooseSetPathToSave(this); };
}

TrafficLogWindow::~TrafficLogWindow() = default;  // the controller finishes a save and ends a recording

void TrafficLogWindow::UpdateCounts()
{
    m_counts->setText(Qs(TrafficCountsLine(static_cast<std::size_t>(m_model->rowCount()), m_log, Saving(),
                                           m_files.RecordedEvents())));
    // A full disk: what was written stays, the recording ends and says why once.
    if (const std::optional<std::string> said = m_files.EndFailedRecording()) {
        StopRecording();
        QMessageBox::warning(this, windowTitle(), Qs(*said));
    }
}

bool TrafficLogWindow::StartRecording(const QString& path, QString& why)
{
    StopRecording();
    std::string reason;
    if (!m_files.StartRecording(path.toStdString(), reason)) {
        why = Qs(reason);
        return false;
    }
    m_recordingTimer->start();
    m_record->setChecked(true);
    m_record->setToolTip(QStringLiteral("기록 중인 파일: %1 (누르면 멈춤)").arg(path));
    UpdateCounts();
    return true;
}

void TrafficLogWindow::StopRecording()
{
    m_files.StopRecording();
    m_recordingTimer->stop();
    m_record->setChecked(false);
    m_record->setToolTip(QStringLiteral("지금부터 모든 기록을 파일에 바로바로 씁니다"));
    UpdateCounts();
}

void TrafficLogWindow::OnRecord()
{
    if (m_files.Recording()) {
        StopRecording();
        return;
    }
    m_record->setChecked(false);
    const QString path = m_chooseRecordPath ? m_chooseRecordPath() : QString();
    QString why;
    if (!path.isEmpty() && !StartRecording(path, why))
        QMessageBox::warning(this, windowTitle(), QStringLiteral("%1 에 기록할 수 없습니다: %2").arg(path, why));
}

bool TrafficLogWindow::StartSave(const QString& path)
{
    m_model->Flush();
    std::string refusal;
    const bool started = m_files.StartSave(
        path.toStdString(),
        [this] { QMetaObject::invokeMethod(this, [this] { OnSaveDone(); }, Qt::QueuedConnection); }, refusal);
    if (!started) {
        if (!refusal.empty())
            QMessageBox::warning(this, windowTitle(), Qs(refusal));
        return false;
    }
    m_save->setEnabled(false);
    UpdateCounts();
    return true;
}

void TrafficLogWindow::OnSaveDone()
{
    const TrafficLogController::SaveEnd end = m_files.FinishSave();
    m_save->setEnabled(true);
    UpdateCounts();
    if (!end.ok)
        QMessageBox::warning(this, windowTitle(), Qs(end.said));
    emit Saved(end.ok, Qs(end.why));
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
    // Null when the event left the log after the row was last updated; no window opens then.
    const TrafficEvent* event = m_model->EventAt(row);
    if (event == nullptr)
        return nullptr;
    auto* detail = new QPlainTextEdit(this);
    detail->setWindowFlag(Qt::Window);
    // The detail window frees itself when closed, so a caller must not keep the returned pointer
    // beyond that. As a child it also goes when this window does.
    detail->setAttribute(Qt::WA_DeleteOnClose);
    detail->setWindowTitle(QStringLiteral("통신 기록 상세"));
    detail->setReadOnly(true);
    detail->setLineWrapMode(QPlainTextEdit::NoWrap);
    detail->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The text is made once, so the detail stays whole after its event has left the log.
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
    // The selection need not come in row order: lines picked as 7, 2, 5 are copied as 2, 5, 7.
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
    // Drops rows whose events have left the log, and their selection with them, so that the rows
    // read below still have an event behind them.
    m_model->Flush();
    QList<int> rows;
    for (const QModelIndex& index : m_view->selectionModel()->selectedRows())
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    std::vector<const TrafficEvent*> selected;
    for (int row : rows)
        selected.push_back(m_model->EventAt(row));
    // The leading :: calls the free function; without it the name would mean this method.
    return ::EventsForSet(m_log, selected);
}

void TrafficLogWindow::OnSaveSet()
{
    // Taken before the dialog opens, so events arriving or a selection changing while the user
    // picks a name do not alter what is saved.
    const std::vector<TrafficEvent> events = EventsForSet();
    const QString path = m_chooseSetPath ? m_chooseSetPath() : QString();
    if (!path.isEmpty())
        SaveEventsAsSet(this, events, path, m_filesInUse);
}
