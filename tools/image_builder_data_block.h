// The values TVK.EXE's data block is delivered with.
#pragma once

#include "common/data_block_view.h"
#include "tools/image_builder.h"

namespace tools {

// Fills the block of an all-zero image; the configured build adds its options and the
// four entries of its font table.
void write_delivered_data_block(common::ImageBlock& block, DriverBuild build);

}  // namespace tools
