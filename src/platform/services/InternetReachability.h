#pragma once
// Whether the device could reach the internet right now, as the analytics layer asks before sending.
// On Linux there is no carrier network: any usable network interface counts as a local-area link.
#include <optional>

struct ifaddrs;

namespace platform {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

// Read from the system on every call (cheap), unless an override is set.
NetworkReachability InternetReachability();

// Tests pin the answer with a value and restore the system reading with nullopt.
void SetInternetReachabilityOverride(std::optional<NetworkReachability> value);

namespace detail {
// The decision on a getifaddrs() list: LocalArea when some interface is up and running, is not a
// loopback, and has an IPv4 or IPv6 address that is not link-local (a link-local address alone is what
// an interface gets when no network gave it one).
NetworkReachability ReachabilityFromInterfaces(const ifaddrs* interfaces);
}  // namespace detail

}  // namespace platform
