/*
 * Words the error raised when the program holding the desktop gives no answer, naming the product
 * and the place.
 */
#include "program/platform.h"

#include "assets/resources.h"

namespace kelmoth {

RaisedError running_program_silent(std::string_view where) {
    return RaisedError(errors::kOperationFailed, "Form2",
                       std::string(assets::version_record().product_name) + " is already running on " +
                           std::string(where) + ", but does not answer");
}

}  // namespace kelmoth
