% The code-size option in force at a predicate's latest clause is the one recorded.
a.
b.
:- compile_option(fastcode).
b.
c.
