% A boot file whose twelfth line does not read.
fact(2).
fact(3).
fact(4).
fact(5).
fact(6).
fact(7).
fact(8).
fact(9).
fact(10).
fact(11).
broken(.
repeat.
