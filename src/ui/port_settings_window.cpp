/*
 * Lets the user tie each COM port to a device path and a CAN bit rate. The constructor builds the
 * rows, asks the finder for the devices and fills the rows from the stored mapping. Fill puts the
 * default first and then m_devices in order, so a list item's index less one is its device's
 * index. Rescan and Save read a row by the same test: an unchanged list item yields its data,
 * anything else its typed text. Save checks the rows before it writes, and replaces the mapping in
 * use only once the file is written.
 */
#include "ui/port_settings_window.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

#include "base/diagnostic_text.h"
#include "transport/serial_places.h"
#include "ui/window_fit.h"

namespace {

QString Qs(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Why a typed path cannot be stored, in the window's words.
QString DevicePathRefusal(const std::string& path)
{
    // Asked first, so that a remote line gets its own refusal and not the general one about the
    // leading slash.
    if (const RemoteLineKind* kind = RemoteLineKindOf(path))
        return Qs(std::string(kind->koreanRefusal));
    if (path.empty() || path.front() != '/')
        return QStringLiteral("장치 경로는 /로 시작해야 합니다 (%1)").arg(Qs(RemoteLineFamilies(true)));
    // The limit counts UTF-8 bytes, not characters: one Hangul syllable takes three.
    if (path.size() > kDevicePathMaxBytes)
        return QStringLiteral("장치 경로가 너무 깁니다 (%1바이트까지)").arg(kDevicePathMaxBytes);
    // The answer for whatever else DevicePathProblem refused, so this function suits only a path
    // already refused.
    return QStringLiteral("장치 경로에는 줄바꿈, 탭 같은 제어 문자를 쓸 수 없습니다");
}

// The first item of every row: no device chosen, the port's default stands.
QString DefaultItem(int port) { return QStringLiteral("(기본값: /dev/ttyS%1)").arg(port - 1); }

}  // namespace

PortSettingsWindow::PortSettingsWindow(SerialDeviceFinder findDevices, std::string settingsPath, QWidget* parent)
    : QWidget(parent, Qt::Window), m_findDevices(std::move(findDevices)), m_settingsPath(std::move(settingsPath))
{
    setWindowTitle(QStringLiteral("포트 설정"));
    auto* grid = new QGridLayout;
    for (int port = 1; port <= kPorts; ++port) {
        auto* row = new QComboBox(this);
        row->setEditable(true);
        // An inserted item would carry no data, and Save would then take the typed path for the
        // default.
        row->setInsertPolicy(QComboBox::NoInsert);
        // The built-in completer would finish a typed path with the text of a listed item.
        row->setCompleter(nullptr);
        // Long enough for a device's stable name; the window scrolls a longer one.
        row->setMinimumContentsLength(36);
        row->setAccessibleName(QStringLiteral("COM%1 장치").arg(port));
        m_rows[static_cast<std::size_t>(port - 1)] = row;
        grid->addWidget(new QLabel(QStringLiteral("COM%1").arg(port), this), port - 1, 0);
        grid->addWidget(row, port - 1, 1);
        auto* adapter = new QComboBox(this);
        adapter->addItem(QStringLiteral("직렬 장치"), QString());
        // Item 0 is the plain serial device, so a rate stands at its enum value plus one: value 0
        // at index 1. This needs CanBitRate to run without gaps from 0 to k1M.
        for (int code = 0; code <= static_cast<int>(CanBitRate::k1M); ++code) {
            const QString rate = Qs(std::string(CanBitRateName(static_cast<CanBitRate>(code))));
            adapter->addItem(QStringLiteral("CAN 어댑터 %1").arg(rate), rate);
        }
        adapter->setAccessibleName(QStringLiteral("COM%1 CAN 어댑터").arg(port));
        m_adapterRows[static_cast<std::size_t>(port - 1)] = adapter;
        grid->addWidget(adapter, port - 1, 2);
        // Looked up once, while the window is built. The label is only a note: the row stays
        // editable and is saved all the same.
        const QByteArray variable = QStringLiteral("MORVANE_COM%1").arg(port).toLatin1();
        if (qEnvironmentVariableIsSet(variable.constData()))
            grid->addWidget(new QLabel(QStringLiteral("환경 변수 %1=%2 이(가) 우선합니다")
                                           .arg(QString::fromLatin1(variable), qEnvironmentVariable(variable.constData())),
                                       this),
                            port - 1, 3);
    }
    auto* rescan = new QPushButton(QStringLiteral("다시 찾기"), this);
    auto* save = new QPushButton(QStringLiteral("저장"), this);
    auto* close = new QPushButton(QStringLiteral("닫기"), this);
    connect(rescan, &QPushButton::clicked, this, &PortSettingsWindow::Rescan);
    // After a refusal the window stays open with the rows as they were, ready to be corrected.
    connect(save, &QPushButton::clicked, this, [this] {
        if (Save())
            hide();
    });
    connect(close, &QPushButton::clicked, this, &QWidget::hide);
    auto* buttons = new QHBoxLayout;
    // A long path never makes the window wider than the screen: it is cut
    // where the room ends, whole in its tooltip.
    auto* where = new QLabel(QStringLiteral("저장 위치: %1").arg(Qs(m_settingsPath)), this);
    where->setToolTip(Qs(m_settingsPath));
    where->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    buttons->addWidget(where, 1);
    buttons->addWidget(rescan);
    buttons->addWidget(save);
    buttons->addWidget(close);
    // The ports' rows scroll where the screen is too small for them; the
    // buttons stay in view below.
    auto* rows = new QWidget;
    rows->setLayout(grid);
    auto* scrolled = new QScrollArea(this);
    scrolled->setWidget(rows);
    scrolled->setWidgetResizable(true);
    scrolled->setFrameShape(QFrame::NoFrame);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(scrolled, 1);
    layout->addLayout(buttons);
    // Its first size shows every row without a bar where the screen has the room.
    const QSize whole = rows->sizeHint() + QSize(scrolled->verticalScrollBar()->sizeHint().width(), 0);
    // The minimum never exceeds the content itself: rows 700 wide and 120 high give 320 by 120.
    scrolled->setMinimumSize(std::min(whole.width(), 320), std::min(whole.height(), 160));
    // ... and the whole path where the screen has the room for that too.
    const int buttonsWidth = buttons->sizeHint().width() + where->sizeHint().width() + buttons->spacing();
    // The button layout counts the path label as zero wide because of its Ignored policy, hence
    // its width is added separately in buttonsWidth.
    resize(std::max(whole.width(), buttonsWidth) + 2 * layout->contentsMargins().left(),
           whole.height() + buttons->sizeHint().height() + 3 * layout->spacing() + 2 * layout->contentsMargins().top());
    CloseOnEscape(this);

    const PortMapping& stored = StoredPortMapping();
    // Must come before the Fill calls, which list m_devices. Without a finder a row offers just
    // the default and its stored path.
    m_devices = m_findDevices ? m_findDevices() : std::vector<SerialDeviceInfo>{};
    for (int port = 1; port <= kPorts; ++port) {
        const auto found = stored.find(port);
        Fill(Row(port), found != stored.end() ? Qs(found->second) : QString());
        // The plus one undoes the minus one in Save. An unmarked port stays at item 0, which
        // became current when it was added.
        if (const auto marked = StoredCanAdapters().find(port); marked != StoredCanAdapters().end())
            AdapterRow(port)->setCurrentIndex(static_cast<int>(marked->second) + 1);
    }
}

QString PortSettingsWindow::Describe(const SerialDeviceInfo& device)
{
    QString text = Qs(device.path);
    // Trimming drops the joining space when maker or product is empty.
    const QString what = (Qs(device.maker) + " " + Qs(device.product)).trimmed();
    if (!what.isEmpty())
        text += QStringLiteral(" — ") + what;
    if (!device.serialNumber.empty())
        text += QStringLiteral(" (일련번호 %1)").arg(Qs(device.serialNumber));
    text += device.userMayOpen ? QStringLiteral(", 사용 가능") : QStringLiteral(", 권한 없음 (dialout 그룹 필요)");
    return text;
}

// The row lists the default and every device present; it shows keep: a
// device's stored name chooses that device, any other path stands as typed.
void PortSettingsWindow::Fill(QComboBox* row, const QString& keep)
{
    // The port comes from the row's place in m_rows, which must therefore be set already: index 4
    // is COM5, with /dev/ttyS4 as its default.
    const int port = static_cast<int>(std::find(m_rows.begin(), m_rows.end(), row) - m_rows.begin()) + 1;
    row->clear();
    row->addItem(DefaultItem(port), QString());
    for (const SerialDeviceInfo& device : m_devices)
        row->addItem(Describe(device), Qs(device.NameToStore()));
    if (keep.isEmpty()) {
        row->setCurrentIndex(0);
        return;
    }
    // Starts past the default item, which has no device behind it.
    for (int i = 1; i < row->count(); ++i) {
        const SerialDeviceInfo& device = m_devices[static_cast<std::size_t>(i - 1)];
        // Either name finds the device, but the item's data is NameToStore. A mapping typed as a
        // plain path is thus saved under the stable name next time, where the device has one.
        if (keep == Qs(device.NameToStore()) || keep == Qs(device.path)) {
            row->setCurrentIndex(i);
            return;
        }
    }
    // Index -1 marks the text as typed. It also clears the edit field, so the text has to be set
    // afterwards.
    row->setCurrentIndex(-1);
    row->setEditText(keep);
}

void PortSettingsWindow::Rescan()
{
    std::array<QString, kPorts> shown;
    for (int port = 1; port <= kPorts; ++port) {
        QComboBox* row = Row(port);
        // Editing the text leaves the current index in place, so the index alone does not prove a
        // choice: item 2 with one letter changed still reports 2. The default's data is empty,
        // which Fill turns back into the default.
        shown[static_cast<std::size_t>(port - 1)] =
            row->currentIndex() >= 0 && row->currentText() == row->itemText(row->currentIndex())
                ? row->currentData().toString()
                : row->currentText().trimmed();
    }
    m_devices = m_findDevices ? m_findDevices() : std::vector<SerialDeviceInfo>{};
    for (int port = 1; port <= kPorts; ++port)
        Fill(Row(port), shown[static_cast<std::size_t>(port - 1)]);
}

bool PortSettingsWindow::Save()
{
    // Both maps start empty, so a port set back to its default drops out of what is stored.
    PortMapping mapping;
    CanAdapterPorts adapters;
    for (int port = 1; port <= kPorts; ++port) {
        // Read before the device, so a port on its default path keeps its adapter mark. Index 1
        // becomes enum value 0.
        if (const int rate = AdapterRow(port)->currentIndex(); rate > 0)
            adapters[port] = static_cast<CanBitRate>(rate - 1);
        QComboBox* row = Row(port);
        const bool chosen = row->currentIndex() >= 0 && row->currentText() == row->itemText(row->currentIndex());
        const QString device = chosen ? row->currentData().toString() : row->currentText().trimmed();
        if (device.isEmpty())
            continue;
        const std::string path = device.toStdString();
        // The first bad row ends the save before the file or the mapping in use is touched.
        if (!DevicePathProblem(path).empty()) {
            QMessageBox::warning(this, windowTitle(), QStringLiteral("COM%1: %2: %3")
                                                          .arg(port)
                                                          .arg(DevicePathRefusal(path))
                                                          .arg(Qs(EscapeControlCharacters(path))));
            return false;
        }
        mapping[port] = path;
    }
    std::string why;
    if (!SavePortMapping(m_settingsPath, mapping, why, adapters)) {
        QMessageBox::warning(this, windowTitle(), QStringLiteral("포트 설정을 저장하지 못했습니다: %1").arg(Qs(why)));
        return false;
    }
    // Comes last: a failed write leaves the mapping in use unchanged, and the moves empty both
    // maps.
    UseStoredPortMapping(std::move(mapping), std::move(adapters));
    return true;
}
