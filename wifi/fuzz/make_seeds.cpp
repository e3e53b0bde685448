// Writes a few well-formed transfers as a seed corpus for wifi_worker_fuzzer.

#include "wifi/tests/transfer_builder.h"

#include <fstream>
#include <iostream>
#include <string>

// Takes exactly one argument, the folder the seed files go into; any other argument count prints
// the usage line and exits with status 2.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: wifi_fuzz_seeds <folder>\n";
    return 2;
  }
  const std::string folder = argv[1];
  // Each seed is the builder's bytes, written in binary mode to folder/name, replacing a file
  // already there.
  auto write = [&](const char* name, const TransferBuilder& t) {
    std::ofstream(folder + "/" + name, std::ios::binary) << t.bytes();
  };
  // "whole" sends two nested folders, then a text file and a PNG file, each followed by its data,
  // and ends with Done and Close.
  write("whole", TransferBuilder()
                     .TotalTrial(2)
                     .FolderName(u"M1")
                     .FolderName(u"M1\\metadata")
                     .FileName(u"M1.TXT")
                     .FileData("{\n\"lux\":1\n}\n")
                     .FileName(u"product.png")
                     .FileData("\x89PNG\r\n\x1A\n")
                     .Done()
                     .Close());
  // "derived" has the same shape under a single folder named metadata, but ends with Done and no
  // Close.
  write("derived", TransferBuilder()
                       .TotalTrial(1)
                       .FolderName(u"metadata")
                       .FileName(u"a.TXT")
                       .FileData("x\ny")
                       .FileName(u"product.png")
                       .FileData("p")
                       .Done());
  // "hostile" carries names that CheckFolderName and CheckFileName refuse: ".." components, a ":"
  // drive prefix and a leading "/". It ends with a Msg call.
  write("hostile", TransferBuilder()
                       .FolderName(u"..\\..\\x")
                       .FileName(u"a.png")
                       .FileData("a")
                       .FolderName(u"C:\\x")
                       .FileName(u"/etc/x")
                       .FileData("b")
                       .Msg(9, "0123456789"));
  // "cut" ends with a Header call followed by three raw bytes and nothing after them.
  write("cut", TransferBuilder().FileName(u"cut.png").Header(4, 1000).Raw("abc"));
  return 0;
}
