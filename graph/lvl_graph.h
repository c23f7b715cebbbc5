#pragma once
/// @file
/// The whole model in one include: graph, nodes, edges, levels and the error type.

#include "edge.h"
#include "error.h"
#include "graph.h"
#include "level.h"
#include "neighbours.h"
#include "node.h"
