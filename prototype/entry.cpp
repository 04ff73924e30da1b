// The program vorlith_proto. Its entry point WinMain lives in proto_core
// (main.cpp), so that the tests can run the whole program headless; the
// platform's main() calls it with the command line.
