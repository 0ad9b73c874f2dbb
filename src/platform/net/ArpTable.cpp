// Networking: asynchronous sockets delivered as window messages, and the neighbour (ARP)
// table.

#include "platform/net/ArpTable.h"

#include "platform/net/AsyncSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <net/if_arp.h>
#include <netinet/in.h>
#include <optional>
#include <sstream>
#include <string>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace NPlatform {
namespace {

// The interface whose neighbour table holds `address`, from the kernel's text view of it:
// a heading line, then "IP type flags HW-address mask device" per entry.
std::optional<std::string> FindArpDevice(DWORD address) {
    // An unreadable table and an address that isn't listed both give an empty result. The first
    // matching line decides the device.
    std::ifstream table("/proc/net/arp");
    if (!table)
        return std::nullopt;
    std::string line;
    // Discards the heading line.
    std::getline(table, line);
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string ip, type, flags, hardware, mask, device;
        // Lines with fewer than six fields are skipped, so a malformed one doesn't stop the
        // search.
        if (!(fields >> ip >> type >> flags >> hardware >> mask >> device))
            continue;
        DWORD entry = 0;
        if (ParseIPv4(ip.c_str(), &entry) && entry == address)
            return device;
    }
    return std::nullopt;
}

// Sorts an errno value into a result and hands the raw number to the caller if wanted. ENXIO and
// ENOENT count as a missing entry, which covers one that vanished after the table was read.
EArpResult Failed(int error, int* systemError) {
    if (systemError)
        *systemError = error;
    if (error == EPERM || error == EACCES)
        return EArpResult::NotPermitted;
    if (error == ENXIO || error == ENOENT)
        return EArpResult::NoEntry;
    return EArpResult::Failed;
}

} // namespace

// systemError may be null. It stays 0 when the lookup finds no device, since no system call was
// refused then.
EArpResult DeleteArpEntry(DWORD address, int* systemError) {
    if (systemError)
        *systemError = 0;
    const std::optional<std::string> device = FindArpDevice(address);
    if (!device)
        return EArpResult::NoEntry;
    arpreq request{};
    auto* protocolAddress = reinterpret_cast<sockaddr_in*>(&request.arp_pa);
    protocolAddress->sin_family = AF_INET;
    protocolAddress->sin_addr.s_addr = htonl(address);
    // Copies at most size - 1 characters into the zeroed struct, so the name stays terminated.
    std::strncpy(request.arp_dev, device->c_str(), sizeof(request.arp_dev) - 1);
    // The socket only gives ioctl a descriptor to work on; nothing is sent through it.
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return Failed(errno, systemError);
    const int result = ::ioctl(fd, SIOCDARP, &request);
    // Saved before close, which may overwrite errno.
    const int error = errno;
    ::close(fd);
    if (result != 0)
        return Failed(error, systemError);
    return EArpResult::Deleted;
}

} // namespace NPlatform
