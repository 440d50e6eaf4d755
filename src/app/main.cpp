/*
 * Passes the arguments and standard streams to runRidgefire and returns its status.
 */
#include <iostream>

#include "app/App.h"

int main(int argc, char** argv) {
    return rf::runRidgefire(argc, argv, std::cout, std::cerr);
}
