/*
 * Lists the four built-in drivers with their ids, ending with an entry that has no driver.
 */
#include "net/transport/builtin.h"
#include "net/transport/local.h"
#include "net/transport/nonet.h"

const BUILTIN_DRIVER builtin_drivers[] = {
    {NETLIB_NONET_ID, &nonet_driver},
    {NETLIB_LOCAL_ID, &local_driver},
    {NETLIB_INET_ID, &inet_driver},
    {NETLIB_IPX_ID, &ipx_driver},
    {0, nullptr},
};
