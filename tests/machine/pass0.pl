% A stand-in for pass 0 of the compiler that shows each term handed to it and stores
% nothing, so the cases see which terms reach pass 0.
'$p0reader'(T, _) :- write(pass0(T)), nl.
