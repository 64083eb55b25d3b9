#include "ui/traffic_log_window.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollBar>
#include <QTimer>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

#include "log/traffic_format.h"
#include "ui/traffic_log_model.h"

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

    auto* save = new QPushButton(QStringLiteral("저장"), this);
    auto* copy = new QPushButton(QStringLiteral("복사"), this);
    auto* clear = new QPushButton(QStringLiteral("지우기"), this);
    m_counts = new QLabel(this);
    connect(save, &QPushButton::clicked, this, &TrafficLogWindow::OnSave);
    connect(copy, &QPushButton::clicked, this, &TrafficLogWindow::OnCopy);
    connect(clear, &QPushButton::clicked, this, [this] { m_log.Clear(); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_counts, 1);
    buttons->addWidget(save);
    buttons->addWidget(copy);
    buttons->addWidget(clear);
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
    for (auto signal : {&TrafficLogModel::rowsInserted, &TrafficLogModel::rowsRemoved})
        connect(m_model, signal, this, &TrafficLogWindow::UpdateCounts);
    connect(m_model, &TrafficLogModel::modelReset, this, &TrafficLogWindow::UpdateCounts);
    UpdateCounts();

    m_choosePath = [this] {
        return QFileDialog::getSaveFileName(this, QStringLiteral("통신 기록 저장"), QStringLiteral("morvane-log.tsv"),
                                            QStringLiteral("탭으로 나눈 텍스트 (*.tsv *.txt)"));
    };
}

TrafficLogWindow::~TrafficLogWindow() = default;

void TrafficLogWindow::UpdateCounts()
{
    m_counts->setText(QStringLiteral("기록 %1건, 넘쳐서 버린 기록 %2건")
                          .arg(m_model->rowCount())
                          .arg(static_cast<qulonglong>(m_log.Dropped())));
}

bool TrafficLogWindow::SaveTo(const QString& path, QString* why)
{
    m_model->Flush();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (why != nullptr)
            *why = file.errorString();
        return false;
    }
    file.write(QByteArray::fromStdString(TrafficTsvHeader() + "\n"));
    for (int row = 0; row < m_model->rowCount(); ++row)
        file.write(m_model->RowLine(row).toUtf8() + "\n");
    if (!file.commit()) {
        if (why != nullptr)
            *why = file.errorString();
        return false;
    }
    return true;
}

void TrafficLogWindow::OnSave()
{
    const QString path = m_choosePath ? m_choosePath() : QString();
    if (path.isEmpty())
        return;
    QString why;
    if (!SaveTo(path, &why))
        QMessageBox::warning(this, windowTitle(),
                             QStringLiteral("%1 에 저장하지 못했습니다: %2\n이전 파일은 그대로 있습니다.").arg(path, why));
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
