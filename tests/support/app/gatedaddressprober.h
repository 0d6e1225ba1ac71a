#pragma once
// The scripted wire of FakeAddressProber, safe to probe from a worker thread, with a gate: while
// closed, a Probe waits (as a real probe takes its seconds) until Open, so a test sees what the
// window shows meanwhile. Opened from the start; the destructor opens it so no thread is left
// waiting.
//
//     GatedAddressProber wire;
//     wire.Script().Hold({10, 9, 0, 77}, {0x02, 0, 0, 0, 0, 0x77});
//     wire.Close(); ... click ... QVERIFY(wire.WaitUntilProbing()); ... wire.Open();

#include <QTest>
#include <condition_variable>
#include <mutex>

#include "support/host/fakeaddressprober.h"

namespace zendrika::test {

class GatedAddressProber final : public AddressProber
{
public:
    ~GatedAddressProber() override { Open(); }

    // Script before probing starts; Calls() once the probes have answered.
    FakeAddressProber &Script() { return m_script; }
    std::size_t CallCount()
    {
        const std::lock_guard lock(m_mutex);
        return m_script.Calls().size();
    }

    void Close()
    {
        const std::lock_guard lock(m_mutex);
        m_open = false;
    }
    void Open()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_open = true;
        }
        m_opened.notify_all();
    }
    // Whether a Probe is waiting at the closed gate within the time, events processed meanwhile.
    bool WaitUntilProbing(int milliseconds = 5000)
    {
        return QTest::qWaitFor(
            [this] {
                const std::lock_guard lock(m_mutex);
                return m_waiting > 0;
            },
            milliseconds);
    }

    std::vector<ProbeAnswer> Probe(InterfaceIndex adapter,
                                   const std::vector<Ipv4Address> &candidates) override
    {
        std::unique_lock lock(m_mutex);
        ++m_waiting;
        m_opened.wait(lock, [this] { return m_open; });
        --m_waiting;
        return m_script.Probe(adapter, candidates);
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_opened;
    bool m_open = true;
    int m_waiting = 0;
    FakeAddressProber m_script;
};

} // namespace zendrika::test
