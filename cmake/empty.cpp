// Placeholder so that an empty folder still makes a library.
namespace {
[[maybe_unused]] int placeholder = 0;
}
