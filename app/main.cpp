#include "app/run_loop.h"

int main(int argc, char** argv) {
    gasbox::programMain(argc, argv);
}
