// The definitions of every global of the prototype, with their start values, made
// from the one list in globals.h.
#include "prototype/proto.h"

#define PROTO_GLOBAL_DEFINITION(type, name, extent, initial) type name extent = initial;
PROTO_GLOBALS(PROTO_GLOBAL_DEFINITION)
#undef PROTO_GLOBAL_DEFINITION
