#pragma once
// The whole model in one include.

#include "graph/edge.h"
#include "graph/error.h"
#include "graph/graph.h"
#include "graph/level.h"
#include "graph/neighbours.h"
#include "graph/node.h"
