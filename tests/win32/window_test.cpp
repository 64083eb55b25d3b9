// The Windows window, in-process, driven as a user drives it: clicks on
// buttons, characters typed into edits, list items chosen with the keyboard.
#include <doctest/doctest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "capture/traffic_encoder.h"
#include "form/layout.h"
#include "log/traffic_format.h"
#include "transport/serial_port.h"
#include "transport/windows/can_adapter_ports.h"
#include "transport/windows/present_serial_ports.h"
#include "win32/port_settings_window.h"
#include "win32/app.h"
#include "win32/main_window.h"
#include "win32/set_files.h"
#include "win32/wide_text.h"
#include "window_driver.h"

using C = ControlId;

TEST_CASE("start-up shows the initial view, focused on the first button")
{
    WindowDriver f;
    CHECK(f.Shown(C::GatewayButton));
    CHECK(f.Shown(C::FieldDeviceButton));
    CHECK(f.Shown(C::CommandRow1));
    CHECK_FALSE(f.Shown(C::NewAddr));
    CHECK_FALSE(f.Shown(C::TargetAddr));
    CHECK(f.Text(C::TitleLabel) == "Tavik 제품 통신 설정 S/W");
    CHECK(GetFocus() == f.Control(C::GatewayButton));
    // Later tests choose a route by its place in this list: 0 for Tavik-510 and 1 for 직접연결.
    // Changing the order changes what they test.
    CHECK(f.Items(C::Route) == std::vector<std::string>{"Tavik-510", "직접연결", "(연결방법)"});
}

TEST_CASE("setting an edit's text raises its change at once, even when unchanged")
{
    WindowDriver f;
    f.Click(C::GatewayButton);
    CHECK(f.Text(C::NewAddr).empty());
    // A marker: the address field's change handler rebuilds this row, so the marker's
    // disappearance proves that the handler ran.
    f.window.Form().SetText(C::CommandRow1, "unchanged by the next line?");
    f.window.Form().SetText(C::NewAddr, "");  // the same empty text
    CHECK(f.Text(C::CommandRow1) == "FC 01 ");
    f.window.Form().SetText(C::NewAddr, "1.2.3.4");
    // Each part of the address becomes one byte in hex, after the FC 01 that the row already had
    // with an empty address.
    CHECK(f.Text(C::CommandRow1) == "FC 01 01 02 03 04 ");
}

TEST_CASE("choosing an item from code raises nothing; a user's choice does")
{
    WindowDriver f;
    f.Click(C::GatewayButton);
    f.window.Form().SetSelection(C::CanSpeed, 3);
    // The row is still empty, so selecting item 3 from code did not run the handler that builds
    // the command.
    CHECK(f.Text(C::CommandRow1).empty());
    // Item 3 is selected already, so this is a single Down press and a single change. The chosen
    // index, 4, becomes the last byte of the command.
    f.ChooseWithKeyboard(C::CanSpeed, 4);
    CHECK(f.window.Form().GetSelection(C::CanSpeed) == 4);
    CHECK(f.Text(C::CommandRow1) == "FC 02 04");
}

TEST_CASE("a typed address becomes the address command; typing stops at the field's width")
{
    WindowDriver f;
    f.Click(C::GatewayButton);
    f.Type(C::NewAddr, "192.168.0.10");
    // 192, 168, 0 and 10 are C0, A8, 00 and 0A in hex.
    CHECK(f.Text(C::CommandRow1) == "FC 01 C0 A8 00 0A ");
    // 400 characters are more than the row accepts. The test asks only that some were taken and
    // some refused, so the exact limit can change without breaking it.
    f.Type(C::CommandRow2, std::string(400, '0'));
    const std::string row = f.Text(C::CommandRow2);
    CHECK_FALSE(row.empty());
    CHECK(row.size() < 400);
}

TEST_CASE("Enter and Escape reach the focused edit and never end the window")
{
    WindowDriver f;
    f.Click(C::FieldDeviceButton);
    f.Type(C::CommandRow2, "20 00");
    f.PressKey(C::CommandRow2, VK_RETURN);
    f.PressKey(C::CommandRow2, VK_ESCAPE);
    // Ordinary dialog handling turns Enter into OK and Escape into Cancel, either of which could
    // end the run. Result() stays empty while the window is still running.
    CHECK_FALSE(f.window.Result().has_value());
    CHECK(f.messages.empty());  // no send was pressed: no route is chosen, which would say so
    CHECK(f.Text(C::CommandRow2) == "20 00");
}

TEST_CASE("a send without a route says so in a box with the program's name")
{
    WindowDriver f;
    f.Click(C::FieldDeviceButton);
    f.Type(C::CommandRow2, "20 00");
    // The box is modal, so this click returns only because the watcher answers it; by then its
    // contents are in messages.
    f.Click(C::SendRow2);
    REQUIRE(f.messages.size() == 1);
    CHECK(f.messages[0].caption == "Morvane");
    CHECK(f.messages[0].text == "연결방법을 선택해 주시기 바랍니다.");
    CHECK_FALSE(f.messages[0].icon);
}

TEST_CASE("the end button ends the run with the window's accept")
{
    WindowDriver f;
    f.Click(C::ExitButton);
    // An empty result compares unequal to 1, so this also fails if the window is still running.
    CHECK(f.window.Result() == 1);
}

TEST_CASE("start over twice leaves one large font")
{
    WindowDriver f;
    // A font created on each click and not given back would raise the count far above 1 after 50
    // rounds.
    for (int i = 0; i < 50; ++i)
        f.Click(C::StartOverButton);
    CHECK(f.window.Form().LiveFontCount() == 1);
    // Checked beside the count, since a font replaced under a new handle would still leave one
    // alive.
    CHECK(f.window.Dlg().View().LargeFont() == FontHandle{1});
}

namespace {

// A gateway stand-in at 192.168.0.8:8000, which the test's network
// namespace makes a local address.
class UdpPeer {
public:
    // Bound to 192.168.0.8:8000, or to every local address with 0.
    explicit UdpPeer(std::uint32_t address = 0xC0A80008)
    {
        // The peer starts the socket library itself because tests create it before the
        // WindowDriver. Winsock counts startups, so the cleanup in the destructor balances only
        // this one.
        WSADATA data{};
        WSAStartup(MAKEWORD(2, 2), &data);
        m_socket = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_port = htons(8000);
        local.sin_addr.s_addr = htonl(address);
        // The outcome is kept rather than asserted here, so a test that depends on the address
        // checks Bound() itself.
        m_bound = bind(m_socket, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0;
    }
    // A datagram from this peer to the program's own port.
    void SendToProgram(const std::vector<std::uint8_t>& bytes)
    {
        // Goes to port 6500 over loopback. The socket is bound to port 8000, so that is the source
        // port the program sees.
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(6500);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        sendto(m_socket, reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()), 0,
               reinterpret_cast<sockaddr*>(&to), sizeof to);
    }
    ~UdpPeer()
    {
        closesocket(m_socket);
        WSACleanup();
    }
    bool Bound() const { return m_bound; }
    // The next datagram's bytes and the sender's port; empty when none came.
    std::pair<std::vector<std::uint8_t>, int> Next(DWORD waitMs = 3000)
    {
        // Winsock takes this timeout as a DWORD of milliseconds. It is set on every call because
        // callers wait for different times.
        setsockopt(m_socket, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&waitMs), sizeof waitMs);
        char buffer[2048];
        sockaddr_in from{};
        int fromLength = sizeof from;
        const int n = recvfrom(m_socket, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
        // A timeout and a receive error both end here. The port -1 tells them from an empty
        // datagram, which has no bytes either but does have a sender's port. A datagram longer
        // than the buffer is an error on Windows, so it is reported the same way.
        if (n < 0)
            return {{}, -1};
        return {std::vector<std::uint8_t>(buffer, buffer + n), ntohs(from.sin_port)};
    }

private:
    SOCKET m_socket = INVALID_SOCKET;
    bool m_bound = false;
};

std::string ReadWhole(const std::wstring& path)
{
    // Binary mode keeps line endings as they are on disk, which the exact comparisons need. A file
    // that cannot be opened gives an empty string, so callers can poll for one that is still to be
    // written.
    std::ifstream file(std::filesystem::path(path), std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

}  // namespace

TEST_CASE("a gateway command reaches the gateway from port 6500")
{
    // Bound before the program sends: a bound socket queues datagrams until Next() reads them,
    // while one sent to a port nobody holds is lost.
    UdpPeer gateway;
    REQUIRE(gateway.Bound());
    WindowDriver f;
    f.Click(C::GatewayButton);
    f.Type(C::NewAddr, "192.168.0.10");
    f.Click(C::SendRow1);
    const auto [bytes, port] = gateway.Next();
    CHECK(bytes == std::vector<std::uint8_t>{0xFC, 0x01, 0xC0, 0xA8, 0x00, 0x0A});
    CHECK(port == 6500);
    // A CAN setting goes out twice, back to back.
    f.Click(C::CanSetButton);
    f.ChooseWithKeyboard(C::CanSpeed, 6);
    f.Click(C::SendRow1);
    // Item 6 of the speed list gives the last byte. Each copy is a datagram of its own, so it
    // takes two reads to see both.
    CHECK(gateway.Next().first == std::vector<std::uint8_t>{0xFC, 0x02, 0x06});
    CHECK(gateway.Next().first == std::vector<std::uint8_t>{0xFC, 0x02, 0x06});
}

// Run by serial_e2e.sh, which maps COM1 of a private Wine prefix to a
// pseudo-terminal and reads what arrives at its other end.
TEST_CASE("a frame written to COM1" * doctest::skip())
{
    WindowDriver f;
    f.Click(C::FieldDeviceButton);
    // Route 1 is the direct connection, port 0 in the list is COM1, and baud item 5 is 115200.
    f.ChooseWithKeyboard(C::Route, 1);
    f.ChooseWithKeyboard(C::SerialPortList, 0);
    f.ChooseWithKeyboard(C::SerialBaud, 5);
    CHECK(f.Text(C::SerialBaud) == "115200");
    f.Type(C::CommandRow2, "20 00 05 00");
    f.Click(C::SendRow2);
    CHECK(f.messages.empty());
    CHECK(f.window.Dlg().State().m_bSerialOpen == 1);
    // Meanwhile the device answers, a stray XOFF first, which must stop
    // nothing: the answer reaches the traffic log (5 s: Wine on a loaded machine is slow).
    const auto answered = [&] {
        // The log holds the sent frame as well, so events of other kinds and routes are passed
        // over.
        for (std::size_t i = 0; i < f.window.TrafficLog().Size(); ++i) {
            const TrafficEvent& event = f.window.TrafficLog().At(i);
            if (event.kind == TrafficKind::Received && event.route == CommandRoute::Serial)
                return std::string(event.bytes.begin(), event.bytes.end()).find("OK") != std::string::npos;
        }
        return false;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The arrivals are taken while the window's messages are pumped, so the loop must call
    // Settle() and not just sleep. The deadline keeps a silent device from hanging the test.
    while (!answered() && std::chrono::steady_clock::now() < deadline) {
        f.Settle();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    CHECK(answered());
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // SetText replaces the whole row, whereas Type sends single characters to an edit that may
    // still hold the first frame.
    f.window.Form().SetText(C::CommandRow2, "20 00 15 00");
    f.Click(C::SendRow2);
    CHECK(f.messages.empty());
    // The port stays open while the device reads, as it would in a session.
    std::this_thread::sleep_for(std::chrono::seconds(1));
}

// Run by serial_e2e.sh server, which serves a pseudo-terminal with ser2net
// over RFC 2217 on 127.0.0.1:4201 and reads what arrives at its other end.
TEST_CASE("a frame written to COM5 that the port settings give a serial device server's line" * doctest::skip())
{
    WindowDriver f;
    Win32PortSettingsWindow& ports = f.window.ShowPortSettings();
    // The row has to be added before its remote address can be filled in, and the settings are
    // saved before the port is chosen below.
    REQUIRE(ports.AddRow(5));  // no COM5 of the system's: the line is on the server
    SetWindowTextW(ports.RemoteRow(5), L"rfc2217://127.0.0.1:4201");
    REQUIRE(ports.Save());
    CHECK(StoredRemoteLines().at(5) == "rfc2217://127.0.0.1:4201");
    f.Click(C::FieldDeviceButton);
    f.ChooseWithKeyboard(C::Route, 1);
    // Places in the port list start at 0 for COM1, so 4 is COM5.
    f.ChooseWithKeyboard(C::SerialPortList, 4);
    f.ChooseWithKeyboard(C::SerialBaud, 5);
    f.Type(C::CommandRow2, "20 00 05 00");
    f.Click(C::SendRow2);
    CHECK(f.messages.empty());
    CHECK(f.window.Dlg().State().m_bSerialOpen == 1);
    // The connection stays open while the far end reads, as it would in a session.
    std::this_thread::sleep_for(std::chrono::seconds(1));
}

TEST_CASE("Tab follows the layout order over the controls shown")
{
    WindowDriver f;
    std::vector<HWND> expected;
    // The expected order comes from the layout itself, leaving out labels, entries without an id
    // and controls hidden in this view. A control added to the layout is therefore covered without
    // changing the test.
    for (const ControlTemplate& control : MainWindowTemplate().controls)
        if (control.kind != ControlKind::StaticText && control.kind != ControlKind::StaticTextRight &&
            control.id != C::None && f.Shown(control.id))
            expected.push_back(f.Control(control.id));
    // Without this, an almost empty list would let the loop below pass having checked next to
    // nothing.
    REQUIRE(expected.size() > 3);
    // Starts at 1 because the window opens with the focus on the first control. Each Tab goes to
    // whatever the previous one focused, so one wrong stop makes the later ones wrong too.
    for (std::size_t i = 1; i < expected.size(); ++i) {
        f.PressFocusedKey(VK_TAB);
        HWND focus = GetFocus();
        if (GetParent(focus) != f.window.Window())
            focus = GetParent(focus);  // a list's text field stands for its list
        CHECK(focus == expected[i]);
    }
}

TEST_CASE("system command 16 opens the About box over the window")
{
    WindowDriver f;
    // Sent, so it returns once the modal box has been answered and the message is already
    // recorded.
    SendMessageW(f.window.Window(), WM_SYSCOMMAND, 16, 0);
    REQUIRE(f.messages.size() == 1);
    CHECK(f.messages[0].caption == "Morvane 정보");
    // The watcher's OK must reach only the box; the main window is still running.
    CHECK_FALSE(f.window.Result().has_value());
}

namespace {

// Reads one cell of a list view as UTF-8. Text beyond 511 characters is cut off by the buffer.
std::string ListCell(HWND list, int row, TrafficColumn column)
{
    wchar_t text[512] = {};
    ListView_GetItemText(list, row, static_cast<int>(column), text, 512);
    return Utf8(text);
}

}  // namespace

TEST_CASE("the traffic log lists a send with its bytes and meaning, from the system menu, and clears")
{
    UdpPeer gateway;
    WindowDriver f;
    // The system menu opens the log here; the call below gives the test a reference to its window.
    SendMessageW(f.window.Window(), WM_SYSCOMMAND, Win32MainWindow::kTrafficLogCommand, 0);
    Win32TrafficLogWindow& log = f.window.ShowTrafficLog();
    REQUIRE(IsWindowVisible(log.Window()));
    f.Click(C::GatewayButton);
    f.Type(C::NewAddr, "192.168.0.10");
    f.Click(C::SendRow1);
    // Brings the list up to date now, so the row count does not depend on when the window would
    // next redraw itself.
    log.Refresh();
    REQUIRE(ListView_GetItemCount(log.List()) == 1);
    CHECK(ListCell(log.List(), 0, TrafficColumn::Kind) == "송신");
    CHECK(ListCell(log.List(), 0, TrafficColumn::Bytes) == "FC 01 C0 A8 00 0A");
    CHECK(ListCell(log.List(), 0, TrafficColumn::Meaning).find("192.168.0.10") != std::string::npos);
    // The same lines as the Linux log, saved whole.
    ListView_SetItemState(log.List(), 0, LVIS_SELECTED, LVIS_SELECTED);
    // The selected text is the line that the TSV format gives for the same event, with a line
    // break after it.
    CHECK(log.SelectedLines() == TrafficTsvLine(f.window.TrafficLog().At(0)) + "\n");
    // The button is found by its caption, so renaming it in the window means renaming it here.
    SendMessageW(FindWindowExW(log.Window(), nullptr, L"Button", L"지우기"), BM_CLICK, 0, 0);
    f.Settle();
    CHECK(ListView_GetItemCount(log.List()) == 0);
}

TEST_CASE("디스크에 기록 writes each event as it happens, and 저장 writes the type its name's ending gives")
{
    UdpPeer gateway;
    WindowDriver f;
    Win32TrafficLogWindow& log = f.window.ShowTrafficLog();
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "morvane-recording-test";
    std::filesystem::create_directories(folder);
    const std::wstring recording = (folder / L"기록.pcapng").wstring();
    std::string why;
    REQUIRE(log.StartRecording(recording, why));
    f.Click(C::GatewayButton);
    f.Click(C::CanSetButton);
    f.ChooseWithKeyboard(C::CanSpeed, 6);
    f.Click(C::SendRow1);
    // One click gives two events, because a CAN setting is sent twice.
    REQUIRE(f.window.TrafficLog().Size() == 2);
    // On disk within moments, before the recording ends: the capture of exactly the log's events.
    std::string expected;
    // Encodes the same events in memory to get the bytes the file should hold. The encoder hands
    // over its output in pieces, and returning true lets it go on.
    REQUIRE(EncodeTrafficFile(f.window.TrafficLog().Snapshot(), TrafficFileFormat::Pcapng, [&](std::string_view piece) {
        expected += piece;
        return true;
    }));
    // The file may fall behind the click, so it is compared for up to 5 seconds (500 waits of 10
    // ms) before the check decides.
    for (int i = 0; i < 500 && ReadWhole(recording) != expected; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    CHECK(ReadWhole(recording) == expected);
    log.StopRecording();
    // Sends after the recording has stopped still reach the log but must leave the file alone. The
    // file saved below therefore has to hold more than the recording does.
    f.Click(C::SendRow1);
    CHECK(ReadWhole(recording) == expected);

    const std::wstring saved = (folder / L"saved.pcapng").wstring();
    REQUIRE(log.SaveTo(saved, why));
    std::string whole;
    EncodeTrafficFile(f.window.TrafficLog().Snapshot(), TrafficFileFormat::Pcapng, [&](std::string_view piece) {
        whole += piece;
        return true;
    });
    CHECK(ReadWhole(saved) == whole);
    // The block type that opens every pcapng file, which reads the same in either byte order. It
    // shows that the name's ending chose the format.
    CHECK(ReadWhole(saved).substr(0, 4) == std::string("\x0A\x0D\x0D\x0A", 4));
    std::filesystem::remove_all(folder);
}

// With the log open, the largest datagrams at 200 a second: the list shows
// the first bytes of each, so drawing keeps up and the arrivals are read.
TEST_CASE("with the traffic log open, a flood of the largest datagrams is read as it comes")
{
    UdpPeer gateway(0);
    WindowDriver f;
    Win32TrafficLogWindow& log = f.window.ShowTrafficLog();
    constexpr int kDatagrams = 1000;
    std::atomic<bool> done{false};
    std::thread flood([&] {
        // 65507 is the most a UDP datagram can carry over IPv4: 65535 less 20 bytes of IP header
        // and 8 of UDP header.
        const std::vector<std::uint8_t> largest(65507, 0x5A);
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kDatagrams; ++i) {
            // Each send has a fixed time counted from the start, so a late one does not delay the
            // rest: number 200 is due at 1000 ms, and all 1000 take about 5 seconds.
            std::this_thread::sleep_until(start + std::chrono::milliseconds(5 * i));
            gateway.SendToProgram(largest);
        }
        done = true;
    });
    // The window belongs to this thread, so it has to keep pumping while the other thread sends.
    // The flag is atomic because both threads use it.
    while (!done) {
        f.Settle();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    flood.join();
    // Half a second more of pumping, for datagrams that were still queued when the last one was
    // sent.
    for (int i = 0; i < 50; ++i) {
        f.Settle();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    log.Refresh();
    const TrafficLogStore& events = f.window.TrafficLog();
    CHECK(events.Size() >= kDatagrams * 95 / 100);  // all but what the system itself may drop
    // The count above covers events, while this covers the bytes held for them: a long flood must
    // not make the log grow past its budget.
    CHECK(events.KeptBytes() <= TrafficLogStore::kByteBudget);
    CHECK(events.At(events.Size() - 1).length == 65507);
    const std::string cell = ListCell(log.List(), static_cast<int>(events.Size()) - 1, TrafficColumn::Bytes);
    // Written out in full as hex, this datagram would take well over 100,000 characters; the cell
    // shows the start and then the total length.
    CHECK(cell.size() < 200);
    CHECK(cell.find("(65507바이트)") != std::string::npos);
    // The detail view holds every byte kept: the last line of the dump too.
    const HWND detail = log.ShowDetail(static_cast<int>(events.Size()) - 1);
    REQUIRE(detail != nullptr);
    const HWND text = GetWindow(detail, GW_CHILD);
    // The reported length leaves out the terminating null that GetWindowTextW writes, hence the
    // extra character.
    std::wstring dump(static_cast<std::size_t>(GetWindowTextLengthW(text)) + 1, L'\0');
    GetWindowTextW(text, dump.data(), static_cast<int>(dump.size()));
    CHECK(dump.find(L"00FFD0  5A 5A 5A") != std::wstring::npos);
    DestroyWindow(detail);
}

TEST_CASE("a socket library that does not start shows the message with an exclamation icon, and no window")
{
    std::vector<ShownMessage> shown;
    {
        // No WindowDriver here, since no main window is expected to open. The watcher gets no
        // window to skip, and the inner block removes its hook before the results are checked.
        const MessageWatcher watcher(shown);
        // The function passed in takes the place of the socket start-up and reports failure, so
        // the run ends with 0 after the message.
        CHECK(RunMorvane(GetModuleHandleW(nullptr), [] { return false; }) == 0);
    }
    REQUIRE(shown.size() == 1);
    CHECK(shown[0].caption == "Morvane");
    CHECK(shown[0].text == "Windows 소켓을 초기화하지 못했습니다.");
    CHECK(shown[0].icon);
}

TEST_CASE("the look: cyan behind the controls, the picture at 702, 400")
{
    WindowDriver f;
    // RDW_UPDATENOW paints before the call returns, so the pixels read below are from a finished
    // drawing.
    RedrawWindow(f.window.Window(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    f.Settle();
    const HDC dc = GetDC(f.window.Window());
    CHECK(GetPixel(dc, 400, 300) == RGB(160, 230, 230));  // open background
    // Samples every 8 pixels, 15 across and 19 down, which makes 285 points. More than 20 must
    // differ from the background, so the picture may itself contain some cyan.
    int notCyan = 0;
    for (int y = 400; y < 545; y += 8)
        for (int x = 702; x < 819; x += 8)
            notCyan += GetPixel(dc, x, y) != RGB(160, 230, 230) ? 1 : 0;
    ReleaseDC(f.window.Window(), dc);
    CHECK(notCyan > 20);  // the picture is drawn there
}

TEST_CASE("a gateway given by host name is looked up without holding the window")
{
    // Bound to every local address, because localhost does not lead to 192.168.0.8.
    UdpPeer anyAddress(0);
    WindowDriver f;
    f.Click(C::FieldDeviceButton);
    f.ChooseWithKeyboard(C::Route, 0);
    f.window.Form().SetText(C::TargetAddr, "localhost");
    f.Type(C::CommandRow2, "20 00 05 00");
    f.Click(C::SendRow2);
    std::pair<std::vector<std::uint8_t>, int> arrived{{}, -1};
    // Pumping alternates with short waits of 50 ms, so the window can finish the lookup and send
    // while the test listens. One long wait in Next() would stop the pumping that this may need.
    for (int i = 0; i < 100 && arrived.second < 0; ++i) {
        f.Settle();
        arrived = anyAddress.Next(50);
    }
    // The last four bytes are the typed frame, 20 00 05 00; the five before them are added on this
    // route.
    CHECK(arrived.first == std::vector<std::uint8_t>{0, 0, 6, 0x14, 4, 0x20, 0, 5, 0});
    CHECK(arrived.second == 6500);
}

TEST_CASE("a datagram that arrives on port 6500 is taken on the window's thread and logged whole")
{
    UdpPeer gateway(0);
    WindowDriver f;
    const std::vector<std::uint8_t> reply(1400, 0x5A);
    gateway.SendToProgram(reply);
    // Nothing is pumped before the first wait, and the log fills only as Settle() lets the window
    // take the datagram. The loop gives up after 100 rounds, about 2 seconds.
    for (int i = 0; i < 100 && f.window.TrafficLog().Size() == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        f.Settle();
    }
    REQUIRE(f.window.TrafficLog().Size() == 1);
    const TrafficEvent& arrival = f.window.TrafficLog().At(0);
    CHECK(arrival.kind == TrafficKind::Received);
    // Compares all 1400 bytes, so a datagram cut short or split into several events would fail.
    CHECK(arrival.bytes == reply);
    CHECK(arrival.peer.port == 8000);
}

// A commissioning recorded from the system menu, saved, and applied from
// "세트 적용" to a gateway and to one on no network of this machine: the
// gateway gets what was sent by hand, the other fails, the report says so.
TEST_CASE("a recorded set is saved and applied to a device list from 세트 적용")
{
    // Both gateways of the namespace, 192.168.0.8 and 192.168.0.9, at one
    // socket (Wine lets no two sockets share port 8000).
    UdpPeer gateway(0);
    REQUIRE(gateway.Bound());
    WindowDriver f;
    // The mark comes before the first send, so that the recorded set holds all the commands that
    // follow.
    SendMessageW(f.window.Window(), WM_SYSCOMMAND, Win32MainWindow::kSetMarkCommand, 0);
    f.Click(C::GatewayButton);
    f.Click(C::CanSetButton);
    f.ChooseWithKeyboard(C::CanSpeed, 6);
    f.Click(C::SendRow1);
    f.Click(C::NewAddr);
    f.Type(C::NewAddr, "192.168.0.21");
    f.Click(C::SendRow1);
    std::vector<std::vector<std::uint8_t>> byHand;
    // Three datagrams for two sends: the CAN setting twice, then the address once. That puts the
    // address command at index 2, ending in 15, which is 21 in hex.
    for (int i = 0; i < 3; ++i)
        byHand.push_back(gateway.Next().first);
    CHECK(byHand[2] == std::vector<std::uint8_t>{0xFC, 0x01, 0xC0, 0xA8, 0x00, 0x15});

    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    const std::wstring setPath = std::wstring(folder) + L"morvane-test-set.toml";
    const std::wstring listPath = std::wstring(folder) + L"morvane-test-devices.csv";
    REQUIRE(f.window.SaveRecordedSet(setPath));
    std::string why;
    // The unreachable device comes first, so the test also shows that a failure does not stop the
    // devices after it.
    REQUIRE(ReplaceFileWhole(listPath, "target\r\n10.99.0.1\r\n192.168.0.8\r\n192.168.0.9\r\n", why));

    Win32ApplySetWindow& apply = f.window.ShowApplySet();
    apply.SetSetPath(setPath);
    apply.SetListPath(listPath);
    SendMessageW(FindWindowExW(apply.Window(), nullptr, L"Button", L"적용"), BM_CLICK, 0, 0);
    // A bound, not a measure: the run waits 3.5 s after its last gateway for what they send back.
    for (int i = 0; i < 2000 && (apply.Run() == nullptr || !apply.Run()->Done()); ++i) {
        f.Settle();
        Sleep(10);
    }
    REQUIRE(apply.Run() != nullptr);
    REQUIRE(apply.Run()->Done());
    // Each gateway in turn, the unreachable one failing between: every command twice.
    for (int device = 0; device < 2; ++device)
        for (const auto& sent : byHand)
            CHECK(gateway.Next().first == sent);
    const auto cell = [&](int row, int column) {
        wchar_t text[512] = {};
        ListView_GetItemText(apply.List(), row, column, text, 512);
        return Utf8(text);
    };
    // Rows keep the order of the device list, with the outcome in column 1: the unreachable device
    // failed and both gateways were sent to.
    CHECK(cell(0, 1) == "실패");
    CHECK(cell(1, 1) == "보냄");
    CHECK(cell(2, 1) == "보냄");
    REQUIRE(apply.SaveReport(std::wstring(folder) + L"morvane-test-report.csv", why));
    // No save lands on the set or the list the application read: the list stays as it was.
    CHECK(!apply.SaveReport(listPath, why));
    CHECK(why.find("세트 적용이 읽은 장치 목록") != std::string::npos);
    CHECK(ReadWhole(listPath) == "target\r\n10.99.0.1\r\n192.168.0.8\r\n192.168.0.9\r\n");
    Win32TrafficLogWindow& log = f.window.ShowTrafficLog();
    // The recording and the traffic log's save are refused the same files. The reason tells the
    // command set from the device list.
    CHECK(!log.StartRecording(setPath, why));
    CHECK(why.find("세트 적용이 읽은 명령 세트") != std::string::npos);
    CHECK(!log.SaveTo(listPath, why));
    CHECK(!f.window.SaveRecordedSet(setPath));
    // Saving a set reports its refusal in a message box, not through a string, so the reason is
    // looked for among the watched messages.
    REQUIRE(!f.messages.empty());
    CHECK(f.messages.back().text.find("세트 적용이 읽은 명령 세트") != std::string::npos);
    CHECK(ReadWhole(listPath) == "target\r\n10.99.0.1\r\n192.168.0.8\r\n192.168.0.9\r\n");
    DeleteFileW(setPath.c_str());
    DeleteFileW(listPath.c_str());
}

TEST_CASE("포트 설정 marks a COM port as a CAN adapter, kept in the settings file and read back at start")
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "morvane-ports-test";
    std::filesystem::remove_all(folder);
    // Moves the settings folder to a temporary one before the window is created, so the test
    // neither reads nor changes the user's own settings.
    SetEnvironmentVariableW(L"APPDATA", folder.wstring().c_str());
    // The adapter marks outlive a window, so they are emptied first in case another test left
    // some.
    UseStoredCanAdapters({});
    WindowDriver f;
    SendMessageW(f.window.Window(), WM_SYSCOMMAND, Win32MainWindow::kPortSettingsCommand, 0);
    Win32PortSettingsWindow& ports = f.window.ShowPortSettings();
    REQUIRE(IsWindowVisible(ports.Window()));
    // Ports the system may not have, added by their numbers as the window offers it.
    for (const wchar_t* number : {L"2", L"5"}) {
        SetWindowTextW(ports.AddField(), number);
        SendMessageW(FindWindowExW(ports.Window(), nullptr, L"Button", L"추가"), BM_CLICK, 0, 0);
    }
    REQUIRE(ports.Row(2) != nullptr);
    REQUIRE(ports.Row(5) != nullptr);
    CHECK(SendMessageW(ports.Row(2), CB_GETCURSEL, 0, 0) == 0);  // 직렬 장치
    // Item 0 is the plain serial device and the bit rates follow it, so a rate's item is its
    // enumerator plus 1.
    SendMessageW(ports.Row(2), CB_SETCURSEL, 1 + static_cast<int>(CanBitRate::k500), 0);
    SendMessageW(ports.Row(5), CB_SETCURSEL, 1 + static_cast<int>(CanBitRate::k125), 0);
    SendMessageW(FindWindowExW(ports.Window(), nullptr, L"Button", L"저장"), BM_CLICK, 0, 0);
    f.Settle();
    CHECK_FALSE(IsWindowVisible(ports.Window()));
    CHECK(CanAdapterRateOf(2) == CanBitRate::k500);
    CHECK(CanAdapterRateOf(5) == CanBitRate::k125);
    // A port that was not marked has no rate at all, not a default one.
    CHECK_FALSE(CanAdapterRateOf(1));
    std::ifstream file(folder / "Morvane" / "ports.conf");
    std::stringstream text;
    text << file.rdbuf();
    file.close();
    CHECK(text.str().find("CAN2=500k\n") != std::string::npos);
    // Read back at the next start; a damaged file is ignored, never fatal.
    UseStoredCanAdapters({});
    LoadStoredCanAdaptersOrReport();
    CHECK(CanAdapterRateOf(5) == CanBitRate::k125);
    // The temporary stream is closed at the end of this statement, so the damaged line is on disk
    // before it is loaded.
    std::ofstream(folder / "Morvane" / "ports.conf") << "CAN2=300k\n";
    CanAdapterPorts read;
    std::string problem;
    CHECK_FALSE(LoadCanAdapters(CanAdapterSettingsPath(), read, problem));
    CHECK(problem.find("line 1") != std::string::npos);
    UseStoredCanAdapters({});
    std::filesystem::remove_all(folder);
}

namespace {

// Returns wide text, so the Korean captions can be compared with wide literals directly.
std::wstring WindowText(HWND window)
{
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    return text;
}

}  // namespace

TEST_CASE("포트 설정 lists the ports the computer has by their names, and marks one the settings name that it has not")
{
    // Port 7 is named by the settings but left out of the ports supplied below, which makes it the
    // missing one.
    UseStoredCanAdapters({{7, CanBitRate::k250}});
    WindowDriver f;
    // The supplied ports cover three cases: 3 has a name, 4 is present without one, and 20 lies
    // beyond the list.
    Win32PortSettingsWindow ports(GetModuleHandleW(nullptr), L"unused.conf",
                                  [] { return std::map<int, std::string>{{3, "USB Serial Port (COM3)"}, {4, ""}, {20, "far"}}; });
    ports.Show(f.window.Window());
    CHECK(WindowText(ports.NameLabel(3)) == L"USB Serial Port (COM3)");
    CHECK(WindowText(ports.NameLabel(4)) == L"사용 가능");  // known to the system, with no name of its own
    CHECK(WindowText(ports.NameLabel(7)).starts_with(L"없음"));
    CHECK(SendMessageW(ports.Row(7), CB_GETCURSEL, 0, 0) == 1 + static_cast<int>(CanBitRate::k250));
    CHECK(ports.Row(1) == nullptr);   // neither present nor named
    CHECK(ports.Row(20) == nullptr);  // beyond the list's COM1 to COM12
    // Ports can be added by hand only within COM1 to COM12, so 13 is refused. Port 9 is accepted,
    // but is marked as absent like port 7.
    CHECK_FALSE(ports.AddRow(13));
    CHECK(ports.AddRow(9));
    CHECK(WindowText(ports.NameLabel(9)).starts_with(L"없음"));
    // Escape in one of its fields closes it, as in a dialog.
    SetFocus(ports.RemoteRow(3));
    // Posted to the field that has the focus, so the message loop sees the Escape before the edit
    // does.
    PostMessageW(ports.RemoteRow(3), WM_KEYDOWN, VK_ESCAPE, 0);
    f.Settle();
    CHECK_FALSE(IsWindowVisible(ports.Window()));
    // Clears the mark on port 7, which would otherwise stay for the tests that run after this one.
    UseStoredCanAdapters({});
}

TEST_CASE("the ports the device manager knows come with the names it gives them")
{
    // A USB serial adapter as Windows's Plug and Play leaves it in the
    // registry (this test's own Wine prefix), on COM7.
    const wchar_t* device = L"SYSTEM\\CurrentControlSet\\Enum\\FTDIBUS\\VID_0403+PID_6001+MORVANE\\0000";
    // Writes one string value, creating the missing keys along the path.
    auto put = [](const std::wstring& path, const wchar_t* name, const std::wstring& value) {
        HKEY key = nullptr;
        REQUIRE(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) ==
                ERROR_SUCCESS);
        RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
    };
    put(device, L"ClassGUID", L"{4d36e978-e325-11ce-bfc1-08002be10318}");
    put(device, L"Class", L"Ports");
    put(device, L"FriendlyName", L"USB Serial Port (COM7)");
    put(std::wstring(device) + L"\\Device Parameters", L"PortName", L"COM7");
    put(std::wstring(device) + L"\\Control", L"ActiveService", L"FTSER2K");
    const std::map<int, std::string> ports = PresentSerialPorts(12);
    const std::map<int, std::string> belowSeven = PresentSerialPorts(6);
    // Removed before the checks, because a failed REQUIRE leaves the test at once and would leave
    // the made-up device in the registry.
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Enum\\FTDIBUS");
    REQUIRE(ports.count(7) == 1);
    CHECK(ports.at(7) == "USB Serial Port (COM7)");
    CHECK(belowSeven.count(7) == 0);  // beyond the highest asked for
}

TEST_CASE("moved to a monitor of twice the scale, the window takes the new size and its large font at that scale")
{
    WindowDriver f;
    const auto fontHeight = [&] {
        LOGFONTW font{};
        GetObjectW(reinterpret_cast<HFONT>(SendMessageW(f.window.Form().Control(C::CommandRow1), WM_GETFONT, 0, 0)),
                   sizeof font, &font);
        // A negative height gives the character height and a positive one the cell height; only
        // the size matters here.
        return font.lfHeight < 0 ? -font.lfHeight : font.lfHeight;
    };
    const UINT before = f.window.Form().Dpi();
    const LONG height = fontHeight();
    REQUIRE(height > 0);
    RECT suggested{10, 20, 1210, 920};
    // The message carries the new DPI for both axes in wParam and the suggested window rectangle
    // in lParam. Doubling the current value keeps the test independent of the scale it starts at:
    // 96 would become 192.
    SendMessageW(f.window.Window(), WM_DPICHANGED, MAKEWPARAM(2 * before, 2 * before), reinterpret_cast<LPARAM>(&suggested));
    f.Settle();
    CHECK(f.window.Form().Dpi() == 2 * before);
    CHECK(fontHeight() == 2 * height);
    RECT now{};
    GetWindowRect(f.window.Window(), &now);
    CHECK(now.left == 10);
    CHECK(now.top == 20);
    CHECK(f.window.Form().LiveFontCount() == 1);  // the old large font given back
}

TEST_CASE("the port list shows, beside COMn, the name Windows gives the port, and a choice still means its port")
{
    // Supplies the ports itself, so the result does not depend on the machine: COM5 has a name and
    // COM2 is present without one.
    WindowDriver f([] { return std::map<int, std::string>{{5, "USB Serial Port (COM5)"}, {2, ""}}; });
    const HWND list = f.window.Form().Control(C::SerialPortList);
    const auto item = [&](int place) {
        wchar_t text[128] = {};
        SendMessageW(list, CB_GETLBTEXT, static_cast<WPARAM>(place), reinterpret_cast<LPARAM>(text));
        return std::wstring(text);
    };
    // The list has all 12 places whether or not a port is present. This is what lets a place stand
    // for its number, with COMn at n - 1.
    CHECK(SendMessageW(list, CB_GETCOUNT, 0, 0) == 12);
    CHECK(item(4) == L"COM5  USB Serial Port (COM5)");
    CHECK(item(1) == L"COM2");
    CHECK(item(0) == L"COM1");
    // The opened list must be wide enough for names, not just for COMn.
    CHECK(SendMessageW(list, CB_GETDROPPEDWIDTH, 0, 0) >= 280);
    f.Click(C::FieldDeviceButton);
    f.ChooseWithKeyboard(C::Route, 1);
    f.ChooseWithKeyboard(C::SerialPortList, 4);
    CHECK(f.window.Form().GetSelection(C::SerialPortList) == 4);  // COM5, as the logic reads the choice
}
