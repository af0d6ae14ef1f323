// The program that makes the test programs' precompiled header
// (cmake/ZvBuild.cmake); it is never run.
int main() { return 0; }
