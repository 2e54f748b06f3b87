// The command-line program without the screen, whole: a request that is not the screen's, run
// through the streams a host gives it. A host's main reads the command line, runs the screen for
// Request::Kind::kScreen and otherwise calls answer_request.
#pragma once

#include "cli/command_line.h"
#include "cli/streams.h"

namespace cli {

// Answers the request: the help or the version on standard output; a usage error on standard
// error (status 2); a question's answer or refusal; questions read from standard input, one a
// line, until its end. A line cut off by a failed read or write is not answered, and nothing is
// written once a write has failed. Returns the exit status, from streams.finish: 1 after a failed
// read or write. A kScreen request is a usage error here.
int answer_request(const Request& request, Streams& streams);

}  // namespace cli
