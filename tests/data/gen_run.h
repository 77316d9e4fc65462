// Runs one of data/'s build-time generators from a test, as the build does,
// with its messages caught.
#pragma once
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

struct GenRun {
  int status;
  std::string output;  // the file asked for as written, "" when none
  std::string errors;  // what the generator printed to stderr
};

inline std::string ReadAll(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs `program in out` and reads the file `output` it wrote in out; its
// messages go to out/errors.txt.
inline GenRun RunGenerator(const std::string &program, const std::string &in, const std::string &out,
                           const std::string &output) {
  const std::string cmd = program + " " + in + " " + out + " 2>" + out + "/errors.txt";
  const int status = std::system(cmd.c_str());
  return GenRun{status, ReadAll(out + "/" + output), ReadAll(out + "/errors.txt")};
}
