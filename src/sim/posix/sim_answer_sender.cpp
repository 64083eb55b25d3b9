/*
 * Collects answers into batches and sends each batch with sendmmsg, either on a thread or directly
 * in Hand. Answer fills m_filling, which only the calling side touches; Hand moves it to m_waiting
 * under m_lock, and SendLoop returns the emptied-out storage through m_spare. Start must come
 * before the first answer, and Stop drains the queue before joining.
 */
#include "sim/posix/sim_answer_sender.h"

#include <cstring>
#include <sched.h>
#include <sys/socket.h>

namespace {

int ProcessorsToRunOn()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    // Counts the processors this process is allowed on, not those installed; a failed query counts
    // as one, which means no thread.
    return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
}

}  // namespace

void SimAnswerSender::Stop()
{
    if (!m_thread.joinable())
        return;
    Hand();
    {
        // Set under the lock so that the thread cannot check its condition, miss the change and
        // then sleep through the notify.
        const std::lock_guard<std::mutex> hold(m_lock);
        m_ending = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void SimAnswerSender::Start(int fd)
{
    m_fd = fd;
    m_filling.answers.reserve(kBatch);
    m_threaded = ProcessorsToRunOn() >= 3;
    if (m_threaded)
        m_thread = std::thread([this] { SendLoop(); });
}

void SimAnswerSender::Answer(std::uint32_t from, const sockaddr_in& to, std::span<const std::uint8_t> payload)
{
    if (m_filling.answers.size() == kBatch)
        Hand();
    // Stores an offset rather than a pointer, since bytes may move as it grows. Payloads of 10 and
    // 4 bytes get offsets 0 and 10.
    m_filling.answers.push_back({from, to, m_filling.bytes.size(), payload.size()});
    m_filling.bytes.insert(m_filling.bytes.end(), payload.begin(), payload.end());
}

void SimAnswerSender::Hand()
{
    if (m_filling.answers.empty())
        return;
    if (!m_threaded) {
        Send(m_filling);
        m_filling.answers.clear();
        m_filling.bytes.clear();
        return;
    }
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        // When the queue is full the batch stays in m_filling and is discarded by the lines below.
        if (m_waiting.size() < kMostWaiting)
            m_waiting.push_back(std::move(m_filling));
        if (!m_spare.empty()) {
            m_filling = std::move(m_spare.back());
            m_spare.pop_back();
        } else
            m_filling = Batch{};
    }
    // A spare still holds the answers it was sent with; clearing drops them but keeps the vectors'
    // capacity.
    m_filling.answers.clear();
    m_filling.bytes.clear();
    m_wake.notify_one();
}

void SimAnswerSender::SendLoop()
{
    std::unique_lock<std::mutex> hold(m_lock);
    for (;;) {
        m_wake.wait(hold, [this] { return m_ending || !m_waiting.empty(); });
        if (m_waiting.empty())
            return;  // ending, and everything handed is sent
        Batch batch = std::move(m_waiting.front());
        m_waiting.pop_front();
        // Unlocked while sending, so that Hand never waits for a system call.
        hold.unlock();
        Send(batch);
        hold.lock();
        m_spare.push_back(std::move(batch));
    }
}

void SimAnswerSender::Send(const Batch& batch) const
{
    const std::size_t count = batch.answers.size();
    // The arrays hold kBatch entries, which is enough because Answer hands a batch over once it
    // reaches that size.
    mmsghdr messages[kBatch] = {};
    iovec parts[kBatch];
    sockaddr_in to[kBatch];
    alignas(cmsghdr) char controls[kBatch][CMSG_SPACE(sizeof(in_pktinfo))] = {};
    for (std::size_t i = 0; i < count; ++i) {
        const Answered& a = batch.answers[i];
        to[i] = a.to;
        parts[i] = {const_cast<std::uint8_t*>(batch.bytes.data()) + a.offset, a.size};
        msghdr& message = messages[i].msg_hdr;
        message.msg_name = &to[i];
        message.msg_namelen = sizeof to[i];
        message.msg_iov = &parts[i];
        message.msg_iovlen = 1;
        message.msg_control = controls[i];
        message.msg_controllen = sizeof controls[i];
        // From the gateway's own address, as the device would answer.
        cmsghdr* c = CMSG_FIRSTHDR(&message);
        c->cmsg_level = IPPROTO_IP;
        c->cmsg_type = IP_PKTINFO;
        c->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
        in_pktinfo info{};
        info.ipi_spec_dst.s_addr = htonl(a.from);
        std::memcpy(CMSG_DATA(c), &info, sizeof info);
    }
    // An answer that cannot go now is dropped, and the batch goes on past it.
    for (std::size_t done = 0; done < count;) {
        const int sent = sendmmsg(m_fd, messages + done, static_cast<unsigned>(count - done), MSG_DONTWAIT);
        // A failed call sent nothing, so the message at done is the one skipped. If 10 of 64 go
        // out and the next call fails, done moves from 10 to 11.
        done += sent > 0 ? static_cast<std::size_t>(sent) : 1;
    }
}
