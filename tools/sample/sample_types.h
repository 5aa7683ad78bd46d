#pragma once
// The product types of the sample edition (the rows of DBTYPES).
#include <string>
#include <vector>

namespace tarnix::tools {

struct SampleType {
  std::string code;        // TYPE, as stored in the products
  std::string definition;  // DEFINITION, at most 250 characters
};

// Twenty types; one definition fills all 250 characters, one holds a stretch of more than
// 50 characters without a blank (the type picker must cut it hard).
const std::vector<SampleType>& sample_types();

}  // namespace tarnix::tools
