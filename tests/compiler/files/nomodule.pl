% Predicates of module public only: nothing to compile.
p(1).
