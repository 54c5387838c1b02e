// The program of a layer check: it does nothing, and is only linked, with every object of one
// subsystem and the subsystems below it.
int main() {
  return 0;
}
