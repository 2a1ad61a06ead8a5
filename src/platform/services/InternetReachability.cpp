/*
 * Answers whether the device has a usable network link, without contacting any host. An override,
 * kept in one atomic integer, wins when set; otherwise the system's interface list is fetched,
 * searched for the first running interface with a usable address, and freed. A failed listing
 * counts as no network.
 */
#include "platform/services/InternetReachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <atomic>
#include <cstdint>

#include "platform/core/Log.h"

namespace platform {

namespace {

// -1 means "no override"; otherwise the enum's value.
std::atomic<int> gOverride{-1};

bool IsUsableAddress(const sockaddr* address) {
    // getifaddrs() gives a null address for an interface that has none.
    if (!address) return false;
    if (address->sa_family == AF_INET) {
        const auto* in = reinterpret_cast<const sockaddr_in*>(address);
        const std::uint32_t host = ntohl(in->sin_addr.s_addr);
        return host != 0 && (host >> 16) != 0xA9FE;  // 169.254.0.0/16 is link-local
    }
    if (address->sa_family == AF_INET6) {
        const auto* in6 = reinterpret_cast<const sockaddr_in6*>(address);
        return !IN6_IS_ADDR_LINKLOCAL(&in6->sin6_addr) && !IN6_IS_ADDR_UNSPECIFIED(&in6->sin6_addr) &&
               !IN6_IS_ADDR_LOOPBACK(&in6->sin6_addr);
    }
    return false;
}

}  // namespace

namespace detail {

NetworkReachability ReachabilityFromInterfaces(const ifaddrs* interfaces) {
    for (const ifaddrs* it = interfaces; it; it = it->ifa_next) {
        const unsigned flags = it->ifa_flags;
        if (!(flags & IFF_UP) || !(flags & IFF_RUNNING) || (flags & IFF_LOOPBACK)) continue;
        if (IsUsableAddress(it->ifa_addr)) return NetworkReachability::ReachableViaLocalAreaNetwork;
    }
    return NetworkReachability::NotReachable;
}

}  // namespace detail

NetworkReachability InternetReachability() {
    const int pinned = gOverride.load(std::memory_order_relaxed);
    // NotReachable is 0, so it can be pinned too; only the negative marker falls through to the
    // system.
    if (pinned >= 0) return static_cast<NetworkReachability>(pinned);

    ifaddrs* interfaces = nullptr;
    if (::getifaddrs(&interfaces) != 0) {
        log::Warn("cannot list network interfaces; assuming no network");
        return NetworkReachability::NotReachable;
    }
    const NetworkReachability result = detail::ReachabilityFromInterfaces(interfaces);
    ::freeifaddrs(interfaces);
    return result;
}

void SetInternetReachabilityOverride(std::optional<NetworkReachability> value) {
    gOverride.store(value ? static_cast<int>(*value) : -1, std::memory_order_relaxed);
}

}  // namespace platform
