// What a host shows of a plugin: its identity and capabilities (--info) and its parameter list
// (--list-params, one tab-separated row per parameter under a header row).
#pragma once

#include <cstdio>
#include <vector>

#include "hosting/loaded_plugin.h"
#include "hosting/params.h"

namespace hosting {

void print_info(const Plugin& plugin, FILE* out);
void print_params(const std::vector<ParamInfo>& params, FILE* out);

}  // namespace hosting
