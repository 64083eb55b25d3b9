#include "ui/apply_set_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "commandset/apply_run_view.h"
#include "commandset/files_in_use.h"

namespace {

QString Qs(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

constexpr int kPollMs = 10;
constexpr const char* kSpeeds[] = {"9600", "14400", "19200", "38400", "57600", "115200"};

}  // namespace

ApplySetWindow::ApplySetWindow(IDeviceLinks& links, ITrafficObserver* observer, FilesInUse& filesInUse,
                               QWidget* parent)
    : QWidget(parent, Qt::Window), m_controller(links, observer, filesInUse)
{
    setWindowTitle(QStringLiteral("세트 적용"));
    resize(860, 460);
    m_setPath = new QLineEdit(this);
    m_setPath->setAccessibleName(QStringLiteral("명령 세트 파일"));
    m_listPath = new QLineEdit(this);
    m_listPath->setAccessibleName(QStringLiteral("장치 목록 파일"));
    m_listPath->setPlaceholderText(QStringLiteral("장치마다 대상과 열린 값을 적은 CSV"));
    m_targets = new QLineEdit(this);
    m_targets->setAccessibleName(QStringLiteral("대상"));
    m_targets->setPlaceholderText(QStringLiteral("장치 목록 대신: 192.168.0.8, 192.168.0.9, COM3"));
    auto* openSet = new QPushButton(QStringLiteral("열기..."), this);
    auto* openList = new QPushButton(QStringLiteral("열기..."), this);
    m_oneAtATime = new QCheckBox(QStringLiteral("한 대씩 (같은 주소의 장치를 차례로 연결)"), this);
    m_speed = new QComboBox(this);
    for (const char* speed : kSpeeds)
        m_speed->addItem(QString::fromLatin1(speed));
    m_speed->setAccessibleName(QStringLiteral("직렬 통신 속도"));
    m_start = new QPushButton(QStringLiteral("적용"), this);
    m_next = new QPushButton(QStringLiteral("다음 장치"), this);
    m_cancel = new QPushButton(QStringLiteral("취소"), this);
    m_report = new QPushButton(QStringLiteral("보고서 저장..."), this);
    m_table = new QTableWidget(this);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setAccessibleName(QStringLiteral("장치별 상태"));
    m_status = new QLabel(this);

    auto* files = new QGridLayout;
    files->addWidget(new QLabel(QStringLiteral("세트:"), this), 0, 0);
    files->addWidget(m_setPath, 0, 1);
    files->addWidget(openSet, 0, 2);
    files->addWidget(new QLabel(QStringLiteral("장치 목록:"), this), 1, 0);
    files->addWidget(m_listPath, 1, 1);
    files->addWidget(openList, 1, 2);
    files->addWidget(new QLabel(QStringLiteral("대상:"), this), 2, 0);
    files->addWidget(m_targets, 2, 1, 1, 2);
    auto* options = new QHBoxLayout;
    options->addWidget(m_oneAtATime);
    options->addStretch(1);
    options->addWidget(new QLabel(QStringLiteral("직렬 속도:"), this));
    options->addWidget(m_speed);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_status, 1);
    buttons->addWidget(m_start);
    buttons->addWidget(m_next);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_report);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(files);
    layout->addLayout(options);
    layout->addWidget(m_table, 1);
    layout->addLayout(buttons);

    m_chooseSet = [this] {
        return QFileDialog::getOpenFileName(this, QStringLiteral("명령 세트 열기"), {},
                                            QStringLiteral("명령 세트 (*.toml)"));
    };
    m_chooseList = [this] {
        return QFileDialog::getOpenFileName(this, QStringLiteral("장치 목록 열기"), {},
                                            QStringLiteral("CSV (*.csv *.txt)"));
    };
    m_chooseReport = [this] {
        return QFileDialog::getSaveFileName(this, QStringLiteral("보고서 저장"), QStringLiteral("morvane-report.csv"),
                                            QStringLiteral("CSV (*.csv)"));
    };
    connect(openSet, &QPushButton::clicked, this, [this] {
        if (const QString path = m_chooseSet(); !path.isEmpty())
            SetSetPath(path);
    });
    connect(openList, &QPushButton::clicked, this, [this] {
        if (const QString path = m_chooseList(); !path.isEmpty())
            SetListPath(path);
    });
    connect(m_start, &QPushButton::clicked, this, &ApplySetWindow::Start);
    connect(m_next, &QPushButton::clicked, this, &ApplySetWindow::NextDevice);
    connect(m_cancel, &QPushButton::clicked, this, &ApplySetWindow::Cancel);
    connect(m_report, &QPushButton::clicked, this, [this] {
        if (const QString path = m_chooseReport(); !path.isEmpty())
            SaveReport(path);
    });
    m_poll = new QTimer(this);
    m_poll->setInterval(kPollMs);
    connect(m_poll, &QTimer::timeout, this, &ApplySetWindow::OnPoll);
    UpdateButtons();
}

ApplySetWindow::~ApplySetWindow() = default;

void ApplySetWindow::SetPathChoosers(std::function<QString()> set, std::function<QString()> list,
                                     std::function<QString()> report)
{
    m_chooseSet = std::move(set);
    m_chooseList = std::move(list);
    m_chooseReport = std::move(report);
}

void ApplySetWindow::SetSetPath(const QString& path) { m_setPath->setText(path); }
void ApplySetWindow::SetListPath(const QString& path) { m_listPath->setText(path); }
void ApplySetWindow::SetTargets(const QString& typed) { m_targets->setText(typed); }
void ApplySetWindow::SetOneAtATime(bool oneAtATime) { m_oneAtATime->setChecked(oneAtATime); }
// The box is not editable, so a speed missing from kSpeeds, such as 4800, leaves the present
// choice unchanged.
void ApplySetWindow::SetSerialSpeed(int baud) { m_speed->setCurrentText(QString::number(baud)); }

bool ApplySetWindow::Start()
{
    const ApplySetController::Started started =
        m_controller.Start({m_setPath->text().toStdString(), m_listPath->text().toStdString(),
                            m_targets->text().toStdString(), m_oneAtATime->isChecked(), m_speed->currentText().toInt()});
    if (!started.started) {
        if (!started.refusal.empty())
            QMessageBox::warning(this, windowTitle(), Qs(started.refusal));
        return false;
    }
    QStringList headers;
    for (const std::string& title : ApplyColumnTitles(*m_controller.Run()))
        headers << Qs(title);
    m_table->clear();
    m_table->setColumnCount(static_cast<int>(headers.size()));
    m_table->setHorizontalHeaderLabels(headers);
    m_table->setRowCount(static_cast<int>(m_controller.Run()->Devices().size()));
    m_poll->start();
    OnPoll();
    return true;
}

void ApplySetWindow::NextDevice()
{
    m_controller.Next();
    OnPoll();
}

void ApplySetWindow::Cancel()
{
    m_controller.Cancel();
    OnPoll();
}

void ApplySetWindow::OnPoll()
{
    if (!m_controller.Run())
        return;
    if (!m_controller.Poll())
        m_poll->stop();
    ShowDevices();
    UpdateButtons();
}

void ApplySetWindow::ShowDevices()
{
    const ApplyRun& run = *m_controller.Run();
    const std::size_t columns = static_cast<std::size_t>(m_table->columnCount());
    for (std::size_t row = 0; row < run.Devices().size(); ++row)
        for (std::size_t column = 0; column < columns; ++column) {
            const QString text = Qs(ApplyCell(run, row, column));
            QTableWidgetItem* item = m_table->item(static_cast<int>(row), static_cast<int>(column));
            if (item == nullptr)
                m_table->setItem(static_cast<int>(row), static_cast<int>(column), new QTableWidgetItem(text));
            else if (item->text() != text)
                item->setText(text);
        }
    m_status->setText(Qs(ApplyStatusLine(run)));
}

void ApplySetWindow::UpdateButtons()
{
    const ApplyButtons buttons = m_controller.Buttons();
    m_start->setEnabled(buttons.start);
    m_next->setEnabled(buttons.next);
    m_cancel->setEnabled(buttons.cancel);
    m_report->setEnabled(buttons.report);
}

bool ApplySetWindow::SaveReport(const QString& path)
{
    if (!m_controller.Run())
        return false;
    std::string why;
    if (!m_controller.SaveReport(path.toStdString(), why)) {
        QMessageBox::warning(this, windowTitle(), QStringLiteral("%1 에 저장하지 못했습니다: %2").arg(path, Qs(why)));
        return false;
    }
    return true;
}
