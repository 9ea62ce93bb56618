#include "ControlContextMenuServices.h"

ControlContextMenuServices& getControlContextMenuServices()
{
    static ControlContextMenuServices services;
    return services;
}
