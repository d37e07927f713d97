// The driver's channel table: the ports' channels, which the driver assigns
// and the service routine serves.
#include "serial/channel.h"

constinit Channel Channels[ChannelCount];
