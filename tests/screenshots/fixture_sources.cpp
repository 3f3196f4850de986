// The fixture data and helpers the layer tests already keep, built into this
// program as well: chart data, the loopback HTTP server and feed signing.
#include "../features/updates/loopback_server.cpp"
#include "../features/updates/release_signing.cpp"
#include "../ui/components/chart_test_data.cpp"
