#pragma once
// A connect that meets itself, made certain: this thread in a network namespace of its own, where
// the loopback is up and one port is the only one the system gives a connect for its own end, so
// a connect to 127.0.0.1 on that port with nothing listening opens both ends at once into one
// connection. Needs root (CI runs as root); elsewhere Entered() is false and the test skips.
#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

// This thread in a network namespace of its own with the loopback up and `port` as the only port
// a connect is given for its own end; back in the test program's namespace when it goes.
class CSelfConnectingNamespace {
public:
    explicit CSelfConnectingNamespace(unsigned short port) {
        m_home = ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
        if (m_home < 0 || ::unshare(CLONE_NEWNET) != 0)
            return;
        m_entered = true;
        m_ready = LoopbackUp() && SetLocalPorts(port, port);
    }
    ~CSelfConnectingNamespace() {
        if (m_entered && ::setns(m_home, CLONE_NEWNET) != 0)
            ADD_FAILURE() << "the test program's network namespace could not be entered again";
        if (m_home >= 0)
            ::close(m_home);
    }
    CSelfConnectingNamespace(const CSelfConnectingNamespace&) = delete;
    CSelfConnectingNamespace& operator=(const CSelfConnectingNamespace&) = delete;

    // False where the system refuses a namespace to this user (not root).
    bool Entered() const { return m_entered; }
    bool Ready() const { return m_ready; }
    // The system's usual range again: a connect gets a port of its own.
    bool WidenLocalPorts() { return SetLocalPorts(32768, 60999); }

private:
    static bool LoopbackUp() {
        const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        ifreq request{};
        std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
        bool up = fd >= 0 && ::ioctl(fd, SIOCGIFFLAGS, &request) == 0;
        request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP);
        up = up && ::ioctl(fd, SIOCSIFFLAGS, &request) == 0;
        if (fd >= 0)
            ::close(fd);
        return up;
    }
    static bool SetLocalPorts(unsigned short low, unsigned short high) {
        std::ofstream range("/proc/sys/net/ipv4/ip_local_port_range");
        range << low << ' ' << high << '\n';
        range.flush();
        return static_cast<bool>(range);
    }

    int m_home = -1;
    bool m_entered = false;
    bool m_ready = false;
};
