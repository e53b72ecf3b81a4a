SELECT COUNT(O.OrderID)
FROM
    Orders O
WHERE
    O.CustID = 5 AND
    O.Total > 10
GROUP BY O.CustID
ORDER BY O.CustID , O.Total DESC
