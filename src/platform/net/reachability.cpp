// Reachability from the interfaces and the kernel's route tables.

#include "platform/net/net.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

namespace mv::net {
namespace {

// Matches prefixes, so numbered devices count too: "rmnet_data0" is carrier, "wlan0" is not.
bool IsCarrierName(const std::string& name) {
    for (const char* prefix : {"wwan", "rmnet", "ppp", "ccmni", "wwp"}) {
        if (name.rfind(prefix, 0) == 0) {
            return true;
        }
    }
    return false;
}

// Device names of /proc/net/route's routes that are up (flag RTF_UP, 0x1).
void ReadIpv4Routes(std::vector<std::string>* out) {
    // If the table can't be opened, the reads fail at once and no routes are added; that is not
    // treated as an error.
    std::ifstream in("/proc/net/route");
    std::string line;
    std::getline(in, line); // the column names
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string iface, destination, gateway, flags;
        if (fields >> iface >> destination >> gateway >> flags) {
            // The flags column is hexadecimal: "0003" parses to 3, whose lowest bit is set, so the
            // route is kept.
            const unsigned long f = std::strtoul(flags.c_str(), nullptr, 16);
            if ((f & 0x1UL) != 0) {
                out->push_back(iface);
            }
        }
    }
}

// /proc/net/ipv6_route: destination, prefix length, ..., device last. Link-
// local (fe80::/10) and multicast (ff00::/8) routes exist on every up device
// and say nothing about a network.
void ReadIpv6Routes(std::vector<std::string>* out) {
    std::ifstream in("/proc/net/ipv6_route");
    std::string line;
    // Unlike the IPv4 table this one has no heading row, so the first line is already a route.
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::vector<std::string> f;
        std::string word;
        while (fields >> word) {
            f.push_back(word);
        }
        // Skips short or malformed lines, so that the substr and back() below have something to
        // read.
        if (f.size() < 10 || f[0].size() < 4) {
            continue;
        }
        // Addresses are written as plain hex digits without colons. A /10 prefix fixes the first
        // ten bits, which leaves 8, 9, a or b as the third digit; a route to "2001..." passes both
        // tests.
        const std::string head = f[0].substr(0, 4);
        const bool link_local = head.rfind("fe8", 0) == 0 || head.rfind("fe9", 0) == 0 ||
                                head.rfind("fea", 0) == 0 || head.rfind("feb", 0) == 0;
        if (link_local || head.rfind("ff", 0) == 0) {
            continue;
        }
        out->push_back(f.back());
    }
}

} // namespace

const char* ReachabilityName(Reachability r) {
    switch (r) {
    case Reachability::NotReachable: return "NotReachable";
    case Reachability::ReachableViaCarrierDataNetwork: return "ReachableViaCarrierDataNetwork";
    case Reachability::ReachableViaLocalAreaNetwork: return "ReachableViaLocalAreaNetwork";
    }
    return "?";
}

// Carrier is only remembered, since a local network may come later in the list: rmnet0 followed by
// wlan0, both usable, returns local at the second. Repeated route names collapse in the set.
Reachability ClassifyReachability(const std::vector<InterfaceInfo>& interfaces,
                                  const std::vector<std::string>& route_interfaces) {
    const std::set<std::string> routed(route_interfaces.begin(), route_interfaces.end());
    bool carrier = false;
    for (const InterfaceInfo& i : interfaces) {
        if (!i.up || i.loopback || !i.has_address || routed.count(i.name) == 0) {
            continue;
        }
        if (!IsCarrierName(i.name)) {
            return Reachability::ReachableViaLocalAreaNetwork;
        }
        carrier = true;
    }
    return carrier ? Reachability::ReachableViaCarrierDataNetwork : Reachability::NotReachable;
}

Reachability ReadSystemReachability() {
    std::vector<InterfaceInfo> interfaces;
    ifaddrs* list = nullptr;
    // On failure the interface list stays empty, so the result is NotReachable whatever the routes
    // say.
    if (getifaddrs(&list) == 0) {
        for (const ifaddrs* a = list; a != nullptr; a = a->ifa_next) {
            if (a->ifa_name == nullptr) {
                continue;
            }
            // getifaddrs gives an entry per address, so one device can appear several times;
            // entries with the same name are merged into one record.
            auto it = std::find_if(interfaces.begin(), interfaces.end(),
                                   [a](const InterfaceInfo& i) { return i.name == a->ifa_name; });
            if (it == interfaces.end()) {
                interfaces.push_back({a->ifa_name, false, false, false});
                it = interfaces.end() - 1;
            }
            const unsigned flags = a->ifa_flags;
            // Flags are merged before the address check, because an entry without an address still
            // tells whether the device is up.
            it->up = it->up || ((flags & IFF_UP) != 0U && (flags & IFF_RUNNING) != 0U);
            it->loopback = it->loopback || (flags & IFF_LOOPBACK) != 0U;
            if (a->ifa_addr == nullptr) {
                continue;
            }
            if (a->ifa_addr->sa_family == AF_INET) {
                it->has_address = true;
            } else if (a->ifa_addr->sa_family == AF_INET6) {
                sockaddr_in6 in6{};
                // Copied out rather than cast, which avoids reading a sockaddr through an
                // unrelated type.
                std::memcpy(&in6, a->ifa_addr, sizeof in6);
                if (!IN6_IS_ADDR_LINKLOCAL(&in6.sin6_addr)) {
                    it->has_address = true;
                }
            }
        }
        freeifaddrs(list);
    }
    std::vector<std::string> routes;
    ReadIpv4Routes(&routes);
    ReadIpv6Routes(&routes);
    return ClassifyReachability(interfaces, routes);
}

ReachabilityMonitor::ReachabilityMonitor(std::chrono::milliseconds interval, Reader reader)
    : reader_(std::move(reader)), interval_(interval) {
    // Reading before the thread starts means Status() holds a real result once construction ends,
    // and the reader is never run by two threads at once. This reading is not counted in
    // Readings().
    status_.store(static_cast<int>(reader_()));
    thread_ = std::thread([this] { Run(); });
}

ReachabilityMonitor::~ReachabilityMonitor() {
    {
        // Setting stop_ under the mutex keeps the wake-up from slipping in between Run's test of
        // it and its sleep. The join can still last as long as a reading in progress.
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void ReachabilityMonitor::Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stop_) {
        // True means stop_ was set; false means the interval ran out and a reading is due. The
        // predicate sends spurious wake-ups back to sleep.
        if (wake_.wait_for(lock, interval_, [this] { return stop_; })) {
            break;
        }
        // The lock is dropped so a slow reader doesn't hold up whoever sets stop_; the loop tests
        // it again once the lock is retaken.
        lock.unlock();
        const Reachability r = reader_();
        status_.store(static_cast<int>(r));
        // Counted after the store, so a caller that sees the count rise also sees that reading's
        // status or a later one.
        readings_.fetch_add(1);
        lock.lock();
    }
}

} // namespace mv::net
