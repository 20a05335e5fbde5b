#pragma once

#include <stdexcept>

namespace vexa::toolkit {

// Runtime faults the program never expects: a missing object or a failed cast. Nothing catches
// them but the report for unhandled errors.
class NilObjectException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class IllegalCastException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace vexa::toolkit
