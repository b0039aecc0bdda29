// The forms the caller's output takes: the character set of the caller's
// terminal, and whether an ANSI caller is sent pictures or the door's bytes.
#pragma once

namespace caller {

enum class Charset { kCp437, kUtf8 };
// What an ANSI caller is sent: only what changed on the screen (lean), or
// every byte the door writes (literal).
enum class OutputMode { kLean, kLiteral };

}  // namespace caller
