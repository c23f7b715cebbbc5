#pragma once
/// @file
/// The whole model in one include: graph, nodes, edges, levels and the error type.

#include "graph/edge.h"
#include "graph/error.h"
#include "graph/graph.h"
#include "graph/level.h"
#include "graph/neighbours.h"
#include "graph/node.h"
