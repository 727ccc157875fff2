#include <cstdio>
int main() {
    std::puts("Zorvek's Sphere: the desktop front end is not built yet.");
    return 0;
}
