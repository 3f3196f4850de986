// The assets library is made of embedded resources; a static library still
// needs one object of its own.
namespace dv { int assetsLinked() { return 1; } }
